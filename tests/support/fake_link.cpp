/*
 * Plays the caller's line: bytes queued by Receive are read one at a time, and Send collects what
 * is transmitted, subject to the test's settings for refusing, holding and losing the carrier.
 * Timed events are compared with the clock only when somebody asks, and they register a wake so
 * that a wait ends at their moment. The opener hands out thin forwarding objects over its single
 * link.
 */
#include <algorithm>

#include "support/fakes.h"

bool FakeLink::CarrierLost() {
  if (before_carrier_check) before_carrier_check();
  // A hang-up that is due takes effect here, so the public carrier flag can still read true until
  // the next check.
  if (hang_up_clock_ != nullptr && hang_up_clock_->MonotonicSeconds() >= hang_up_at_) {
    carrier = false;
  }
  return !carrier;
}

int FakeLink::ReadByte() {
  if (received_.empty()) return -1;
  const int byte = received_.front();
  received_.pop_front();
  return byte;
}

dozey::SendResult FakeLink::Send(std::string_view bytes) {
  // CarrierLost also runs before_carrier_check, so a send triggers that hook unless refuse_sends
  // has already settled the answer.
  if (refuse_sends || CarrierLost()) return {0, dozey::SendOutcome::Refused};
  if (hold_clock_ != nullptr && hold_clock_->MonotonicSeconds() < held_until_) {
    ++held_sends;
    return {0, dozey::SendOutcome::Held};
  }
  std::size_t taken = bytes.size();
  if (drop_carrier_after_sent >= 0) {
    // With a limit of 10 and 8 bytes sent there is room for 2: a send of 5 takes 2 and the carrier
    // goes. A send that exactly fills the room is taken whole and drops the carrier as well.
    const long room = std::max(0L, drop_carrier_after_sent - static_cast<long>(sent.size()));
    taken = std::min(taken, static_cast<std::size_t>(room));
    if (static_cast<long>(taken) == room) carrier = false;
  }
  sent.append(bytes.substr(0, taken));
  if (taken > 0) ++sends;
  if (taken == 0) return {0, dozey::SendOutcome::Refused};
  return {taken, dozey::SendOutcome::Taken};
}

void FakeLink::HangUpIn(FakeClock& clock, double seconds) {
  hang_up_clock_ = &clock;
  hang_up_at_ = clock.MonotonicSeconds() + seconds;
  clock.WakeAt(hang_up_at_);
}

void FakeLink::HoldFor(FakeClock& clock, double seconds) {
  hold_clock_ = &clock;
  held_until_ = clock.MonotonicSeconds() + seconds;
  clock.WakeAt(held_until_);
}

void FakeLink::Purge() {
  received_.clear();
  ++purged;
}

void FakeLink::Receive(std::string_view bytes) {
  received_.insert(received_.end(), bytes.begin(), bytes.end());
}

namespace {

// What the terminal owns in place of the opener's FakeLink, which outlives it.
class LinkStandIn : public dozey::Link {
 public:
  explicit LinkStandIn(FakeLink& link) : link_(link) {}
  bool CarrierLost() override { return link_.CarrierLost(); }
  int ReadByte() override { return link_.ReadByte(); }
  std::vector<dozey::Watched> Watches(dozey::Watch wanted) const override {
    return link_.Watches(wanted);
  }
  dozey::SendResult Send(std::string_view bytes) override { return link_.Send(bytes); }
  void Purge() override { link_.Purge(); }
  void Close() override { link_.Close(); }
  std::string OpenFailure() const override { return link_.OpenFailure(); }

 private:
  FakeLink& link_;
};

}  // namespace

std::unique_ptr<dozey::Link> FakeLinkOpener::Open(const dozey::LinkRequest& request) {
  requests.push_back(request);
  // A second Open gets the same link as it stands, with its sent bytes, counters and carrier
  // state.
  return std::make_unique<LinkStandIn>(link);
}
