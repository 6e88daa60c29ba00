/*
 * Rewrites the door's code page 437 and ANSI-BBS bytes as the UTF-8 stream libvterm expects, then
 * reads its cells back as text and PC colours. Feed passes each byte to Impl::Take, which keeps an
 * unfinished escape sequence in `pending` between calls and lets Finish adjust a complete one. The
 * cell readers go through Impl::At, which checks the coordinates, and ShownColours then settles
 * reverse, concealed and blink.
 */
#include "support/screen.h"

#include "platform/line/cp437.h"

#include <vterm.h>

#include <stdexcept>

#include "support/cp437.h"

namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr char kEsc = 27;

// libvterm numbers the eight base colours in ANSI order; the door thinks in PC order.
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// libvterm has no concealed attribute; the door never sends italic, so italic carries it.
std::string MarkConcealed(const std::string& sgr) {
  // The caller passes a whole "ESC [ ... m", so two bytes come off the front and one off the end.
  // Parameters are compared whole: "0;8;31" becomes "0;3;31", while "38" stays as it is.
  std::string out = "\x1b[";
  const std::string params = sgr.substr(2, sgr.size() - 3);
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = params.find(';', start);
    // On the last parameter `end` is npos; substr cuts the oversized count at the end of the
    // string.
    const std::string param = params.substr(start, end - start);
    out += param == "8" ? "3" : param == "28" ? "23" : param;
    if (end == std::string::npos) break;
    out += ';';
    start = end + 1;
  }
  return out + "m";
}

}  // namespace

struct Screen::Impl {
  Impl() : vt(vterm_new(kRows, kColumns)) {
    // Take hands over UTF-8, so the emulator must decode it as such.
    vterm_set_utf8(vt, 1);
    screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
  }
  ~Impl() { vterm_free(vt); }

  // Escape sequences are held until complete, so a sequence split between feeds is still
  // seen whole.
  void Take(unsigned char c, std::string& out) {
    // The length of `pending` is the state: empty for plain text, 1 after ESC, 2 or more inside
    // ESC [.
    if (pending.size() == 1) {
      if (c == '[') {
        pending += '[';
        return;
      }
      // ESC without '[' goes out as it came, and `c` is then handled afresh below, so ESC ESC [
      // still starts a sequence at the second ESC.
      out += pending;
      pending.clear();
    } else if (pending.size() >= 2) {
      if (c >= 0x20 && c <= 0x3F) {
        pending += static_cast<char>(c);
        return;
      }
      if (c >= 0x40 && c <= 0x7E) {
        pending += static_cast<char>(c);
        Finish(out);
        return;
      }
      // A byte that can't belong to the sequence, such as CR or a new ESC, ends it unfinished.
      out += pending;
      pending.clear();
    }
    if (c == kEsc) {
      pending = std::string(1, kEsc);
      return;
    }
    out += Cp437ToUtf8(c);
  }

  // Take calls this with at least three bytes, the last a final byte, so back() and the slicing in
  // MarkConcealed are in range.
  void Finish(std::string& out) {
    if (pending == "\x1b[2J") {
      out += "\x1b[2J\x1b[H";  // ANSI-BBS terminals home the cursor on a clear
    } else if (pending.back() == 'm') {
      out += MarkConcealed(pending);
    } else {
      out += pending;
    }
    pending.clear();
  }

  VTermScreenCell At(int row, int column) const {
    if (row < 1 || row > kRows || column < 1 || column > kColumns) {
      throw std::out_of_range("no cell at row " + std::to_string(row) + ", column " +
                              std::to_string(column));
    }
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &cell);
    return cell;
  }

  VTerm* vt;
  VTermScreen* screen;
  std::string pending;
};

namespace {

// Bold or an index of 8..15 adds 8: ANSI red is index 1, PC colour 4, and 12 when bold. A colour
// that isn't indexed counts as the default grey.
int ForegroundOf(const VTermScreenCell& cell) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) || !VTERM_COLOR_IS_INDEXED(&cell.fg)) {
    return cell.attrs.bold ? 15 : 7;
  }
  const int index = cell.fg.indexed.idx;
  const bool bright = cell.attrs.bold || (index >= 8 && index < 16);
  return kAnsiToPc[index & 7] + (bright ? 8 : 0);
}

int BackgroundOf(const VTermScreenCell& cell) {
  if (VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) || !VTERM_COLOR_IS_INDEXED(&cell.bg)) return 0;
  return kAnsiToPc[cell.bg.indexed.idx & 7];
}

// The colours as the cell shows them: reverse swaps them, concealed text takes the
// background's colour.
struct Shown {
  int fg;
  int bg;
};

// The order matters: concealed text must take the background left after the swap. Yellow on blue
// (14, 1) reversed gives 1 on 6, as a background has no bright bit; blink then makes the
// foreground 17.
Shown ShownColours(const VTermScreenCell& cell) {
  Shown shown{ForegroundOf(cell), BackgroundOf(cell)};
  if (cell.attrs.reverse) shown = Shown{shown.bg, shown.fg & 7};
  if (cell.attrs.italic) shown.fg = shown.bg;
  if (cell.attrs.blink) shown.fg += 16;
  return shown;
}

}  // namespace

Screen::Screen() : impl_(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
Screen::~Screen() = default;
Screen::Screen(Screen&&) noexcept = default;
Screen& Screen::operator=(Screen&&) noexcept = default;

void Screen::Feed(std::string_view bytes) {
  std::string out;
  for (char c : bytes) impl_->Take(static_cast<unsigned char>(c), out);
  if (!out.empty()) vterm_input_write(impl_->vt, out.data(), out.size());
}

std::string Screen::Cell(int row, int column) const {
  const VTermScreenCell cell = impl_->At(row, column);
  // A cell nothing was written to holds 0 and reads as a blank.
  if (cell.chars[0] == 0) return " ";
  std::string text;
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
    text += dozey::Utf8Encode(cell.chars[i]);
  }
  return text;
}

std::string Screen::Text(int row, int column, int length) const {
  std::string text;
  for (int c = column; c < column + length; ++c) text += Cell(row, c);
  return text;
}

std::string Screen::Row(int row) const {
  std::string text = Text(row, 1, kColumns);
  // On a blank row find_last_not_of gives npos; adding 1 wraps to 0 and the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

int Screen::Colour(int row, int column) const {
  return ShownColours(impl_->At(row, column)).fg;
}

int Screen::Background(int row, int column) const {
  return ShownColours(impl_->At(row, column)).bg;
}

int Screen::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &pos);
  return pos.row + 1;
}

int Screen::CursorColumn() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &pos);
  return pos.col + 1;
}

std::string Screen::Dump() const {
  std::string dump;
  for (int row = 1; row <= kRows; ++row) {
    const std::string number = std::to_string(row);
    // Pads the number to two places, so row 7 starts " 7|" and lines up with row 12.
    dump += std::string(2 - number.size(), ' ') + number + "|" + Row(row) + "\n";
  }
  return dump;
}
