#pragma once

#include <poll.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/line/link.h"

// Reads `count` bytes from the link, waiting on its descriptor as the terminal does; stops
// early after `timeout_ms`.
inline std::string ReceiveFrom(dozey::Link& link, std::size_t count, int timeout_ms = 2000) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
    const int byte = link.ReadByte();
    if (byte >= 0) {
      got += static_cast<char>(byte);
      continue;
    }
    std::vector<pollfd> fds;
    for (const dozey::Watched& w : link.Watches(dozey::Watch::Input)) {
      if (w.fd >= 0) fds.push_back({w.fd, POLLIN, 0});
    }
    poll(fds.data(), fds.size(), 10);
  }
  return got;
}

// poll() on what a wait would watch: how many descriptors are ready within `timeout_ms`.
inline int PollOn(const std::vector<dozey::Watched>& watched, int timeout_ms) {
  std::vector<pollfd> fds;
  for (const dozey::Watched& w : watched) {
    if (w.fd < 0) continue;
    const short events = w.what == dozey::Watch::Input  ? POLLIN
                         : w.what == dozey::Watch::Room ? POLLOUT
                                                        : POLLRDHUP;
    fds.push_back({w.fd, events, 0});
  }
  return poll(fds.data(), fds.size(), timeout_ms);
}

// True once the link reports its carrier lost, false after `timeout_ms`.
inline bool CarrierGoesWithin(dozey::Link& link, int timeout_ms = 2000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    if (link.CarrierLost()) return true;
    link.ReadByte();
    poll(nullptr, 0, 10);
  }
  return false;
}
