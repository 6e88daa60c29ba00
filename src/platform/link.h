#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace dozey {

struct Settings;

// The caller's line, whichever driver carries it.
class Link {
 public:
  virtual ~Link() = default;
  virtual bool CarrierLost() = 0;
  virtual int ReadByte() = 0;       // the oldest received byte 0..255, or -1 when none waits
  virtual int InputFd() const = 0;  // -1 when no byte can ever come
  // Hands over as many bytes as the line takes within a short wait (flow control may hold
  // it); returns how many went, 0 when none did.
  virtual std::size_t Send(std::string_view bytes) = 0;
  virtual void Purge() = 0;  // throws away received bytes not yet read
  virtual void Close() = 0;  // line settings back as found, the line left up; safe to repeat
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
