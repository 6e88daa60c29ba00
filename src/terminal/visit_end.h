#pragma once

namespace dozey {

// How far the visit has come on its way to the end: one stage at a time, each deciding what a
// hang-up and a held line still do.
class VisitEnd {
 public:
  // What ended the visit, when something did before the way home: the first one found counts,
  // so a caller who hangs up while the time-up message goes out still ran out of time.
  enum class Cause { None, HangUp, Time, Idle, Stop, Error };
  void EndedBy(Cause cause) {
    if (cause_ == Cause::None) cause_ = cause;
  }
  Cause EndCause() const { return cause_; }

  // The time-up message is on its way out; a caller's screen held to the end of the time
  // ends the visit no second time. While holding on, the hand-over goes on regardless.
  void TimeRunsOut() {
    if (stage_ == Stage::Visiting || stage_ == Stage::HandedOver) stage_ = Stage::TimeExpiring;
  }
  // The return to the host has begun handing the dream over: a hang-up no longer ends the run.
  void HoldOn() { stage_ = Stage::HoldingOn; }
  // The dream is handed over: a hang-up ends the run again.
  void HandOver() {
    if (stage_ == Stage::HoldingOn) stage_ = Stage::HandedOver;
  }
  // The return to the host is over; the run ends as its calls come back.
  void EndRun() { stage_ = Stage::RunEnded; }

  bool HoldingOn() const { return stage_ == Stage::HoldingOn; }
  bool TimeExpiring() const { return stage_ == Stage::TimeExpiring; }
  bool RunEnded() const { return stage_ == Stage::RunEnded; }

 private:
  enum class Stage { Visiting, TimeExpiring, HoldingOn, HandedOver, RunEnded };
  Stage stage_ = Stage::Visiting;
  Cause cause_ = Cause::None;
};

}  // namespace dozey
