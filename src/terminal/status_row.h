#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dozey {

// Row 25 of the sysop's screen, which the caller never sees: the caller's line (name, alias,
// port and speed) from column 1, the minutes left from column 44 and the idle warning at the
// right end, each in columns of its own. A name and alias too long for theirs are shortened
// rather than cut apart by the minutes.
class StatusRow {
 public:
  struct Piece {
    int colour;
    std::string text;
  };

  // `line` follows the name and alias: " on port 1 at 2400".
  void SetCaller(std::string_view name, std::string_view alias, std::string_view line);
  void SetMinutes(long minutes) { minutes_ = minutes; }
  void SetIdleWarning(bool shown) { idle_warning_ = shown; }
  // Drawn again after every clear of the screen from the caller's line on, until Clear.
  bool InUse() const { return in_use_; }
  void Clear() { *this = StatusRow(); }

  // The whole row from column 1, all 80 columns of it.
  std::vector<Piece> Pieces() const;

 private:
  std::string caller_;
  long minutes_ = -1;  // not shown
  bool idle_warning_ = false;
  bool in_use_ = false;
};

}  // namespace dozey
