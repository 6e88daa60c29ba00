#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dozey {

// What the caller's screen shows, as the bytes sent since its last clear, so a screen that
// something drew over (the sysop's chat) can be drawn again as it was, cursor and colour
// included. A screen that grows past a bound without a clear is not kept.
class ScreenRecord {
 public:
  void Add(std::string_view bytes) {
    const std::size_t clear = LastClear(bytes);
    if (clear != std::string_view::npos) {
      bytes_.assign(bytes.substr(clear));
      whole_ = true;
    } else if (whole_) {
      bytes_.append(bytes);
    }
    if (bytes_.size() > kMostBytes) {
      bytes_.clear();
      whole_ = false;
    }
  }
  // The bytes that draw the screen again, from its clear on; nothing when it is not kept.
  std::optional<std::string> Screen() const {
    if (!whole_) return std::nullopt;
    return bytes_;
  }

 private:
  static constexpr std::size_t kMostBytes = 64 * 1024;
  // An ANSI clear or, for a caller without ANSI, a form feed.
  static std::size_t LastClear(std::string_view bytes) {
    const std::size_t ansi = bytes.rfind("\x1b[2J");
    const std::size_t feed = bytes.rfind('\f');
    if (ansi == std::string_view::npos) return feed;
    if (feed == std::string_view::npos) return ansi;
    return ansi > feed ? ansi : feed;
  }

  std::string bytes_;
  bool whole_ = false;
};

}  // namespace dozey
