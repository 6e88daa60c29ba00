#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "e2e/host_dir.h"
#include "support/pty_session.h"
#include "support/screen.h"

// One scripted visit through every place of the dream, the same keys on whichever link the
// caller is on. At every prompt the caller's screen is checked against the place's table and,
// where the sysop has a screen of the run's own, against the sysop's mirror too.

// The two ends of a caller's link as the test sees them.
class VisitEnds {
 public:
  virtual ~VisitEnds() = default;
  virtual void Type(std::string_view keys) = 0;  // from the caller's terminal
  // Reads on until the door has sent something new to every end and `arrived` holds on every
  // screen, so a screen left from before the last keys never counts; false at the time-out.
  virtual bool ReadUntil(const std::function<bool(const Screen&)>& arrived, int timeout_ms) = 0;
  virtual const Screen& Caller() = 0;
  // The sysop's local mirror, or null when the sysop has no screen of the run's own.
  virtual const Screen* Sysop() = 0;
  virtual const std::string& CallerBytes() = 0;  // every byte the caller got, in order
};

// INTERNAL: the caller on the serial line (a pseudo-terminal pair), the sysop at the console
// that is the session's own pseudo-terminal.
class SerialLineEnds : public VisitEnds {
 public:
  SerialLineEnds(PtySession& console, PtyPair& line) : console_(console), line_(line) {}
  void Type(std::string_view keys) override { line_.Send(keys); }
  bool ReadUntil(const std::function<bool(const Screen&)>& arrived, int timeout_ms) override;
  const Screen& Caller() override;
  const Screen* Sysop() override { return &console_.screen(); }
  const std::string& CallerBytes() override { return line_.received(); }

 private:
  PtySession& console_;
  PtyPair& line_;
  Screen caller_;
  std::size_t fed_ = 0;  // bytes of the line already on the caller's screen
};

// The board's connection: the caller is the door's standard input and output, and the sysop
// has no screen of the run's own.
class BoardConnectionEnds : public VisitEnds {
 public:
  explicit BoardConnectionEnds(PtySession& door) : door_(door) {}
  void Type(std::string_view keys) override { door_.Send(keys); }
  bool ReadUntil(const std::function<bool(const Screen&)>& arrived, int timeout_ms) override;
  const Screen& Caller() override { return door_.screen(); }
  const Screen* Sysop() override { return nullptr; }
  const std::string& CallerBytes() override { return door_.output(); }

 private:
  PtySession& door_;
};

// A host directory ready for the visit: the board's name, the player's drop file INFO.1 on
// node 1 with this port, speed and driver, and day stamps from before today.
void PrepareWholeVisit(const HostDir& host, const std::string& com1_device,
                       const std::string& speed, const std::string& driver);

// Walks the whole visit, from the entry dream to the farewell, and checks every stop.
void WalkWholeVisit(VisitEnds& ends);

// What the visit leaves the host once the door has ended: the gold sent home, one
// announcement, today's stamp, no lock.
void ExpectWholeVisitHandedOver(const HostDir& host);
