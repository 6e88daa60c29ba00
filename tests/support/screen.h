#pragma once

#include <memory>
#include <string>
#include <string_view>

// An 80 x 25 screen as a caller's ANSI-BBS terminal would show the bytes: built on libvterm,
// the cursor homed after ESC [2J, bytes 128..255 taken as code page 437 characters.
class Screen {
 public:
  Screen();
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  Screen(Screen&&) noexcept;
  Screen& operator=(Screen&&) noexcept;

  void Feed(std::string_view bytes);

  // Rows and columns count from 1. Text comes back as UTF-8.
  std::string Row(int row) const;                  // trailing blanks removed
  std::string Text(int row, int column, int length) const;
  std::string Cell(int row, int column) const;     // one character
  int Colour(int row, int column) const;           // PC foreground: 0..15, +8 bright, +16 blink
  int Background(int row, int column) const;       // PC background 0..7
  int CursorRow() const;
  int CursorColumn() const;
  std::string Dump() const;                        // all 25 rows, for failure messages

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
