#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process/watch.h"

namespace dozey {

struct Settings;

enum class SendOutcome {
  Taken,    // bytes went, perhaps not all of them
  Held,     // none went because flow control holds the line; waiting for Room ends when it lets go
  Refused,  // none went and waiting will not help: the line has gone (its carrier is then
            // lost) or fails
};

struct SendResult {
  std::size_t taken = 0;
  SendOutcome outcome = SendOutcome::Taken;
};

// The caller's line, whichever driver carries it.
class Link {
 public:
  virtual ~Link() = default;
  virtual bool CarrierLost() = 0;  // asks the line itself
  // What the line's own events have shown so far (an end of file read, a send refused as
  // gone, SIGHUP, a change the modem watch told of) without asking the device: cheap enough
  // for every printed piece and every key. A hang-up during a wait on the line ends the wait
  // and shows at the read that follows it.
  virtual bool CarrierKnownLost() { return CarrierLost(); }
  // The oldest received byte 0..255, or -1 when none waits. Once a read has found the line
  // empty, -1 comes without asking the line again until it is next watched.
  virtual int ReadByte() = 0;
  // What a wait watches so that it wakes for `wanted` on this line (a received byte, room
  // after a hold, or a hang-up alone) and for the caller hanging up in any case. Empty when
  // nothing can come: no line, or one already lost.
  virtual std::vector<Watched> Watches(Watch wanted) const = 0;
  virtual SendResult Send(std::string_view bytes) = 0;  // never waits
  virtual void Purge() = 0;  // throws away received bytes not yet read
  virtual void Close() = 0;  // line settings back as found, the line left up; safe to repeat
  // Why the line could not be opened at all ("cannot open /dev/ttyS0: Permission denied");
  // empty for a line that opened.
  virtual std::string OpenFailure() const { return ""; }
};

struct LinkRequest {
  int port = 0;       // 1 = COM1 ...; 0 opens nothing
  long speed = 0;
  bool internal = false;  // the COM device itself; otherwise the board's connection on stdio
};

class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  virtual std::unique_ptr<Link> Open(const LinkRequest& request) = 0;
};

// Before the connection is open and in local mode: takes every byte, sends nothing.
std::unique_ptr<Link> MakeNoPortLink();

std::unique_ptr<LinkOpener> MakeLinkOpener(const Settings& settings);

}  // namespace dozey
