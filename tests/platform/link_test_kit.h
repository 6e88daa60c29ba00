#pragma once

#include <poll.h>

#include <chrono>
#include <string>

#include "platform/link.h"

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
    pollfd entry{link.InputFd(), POLLIN, 0};
    poll(&entry, link.InputFd() >= 0 ? 1 : 0, 10);
  }
  return got;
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
