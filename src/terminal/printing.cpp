#include <algorithm>
#include <optional>

#include "terminal/colour_codes.h"
#include "terminal/terminal.h"
#include "terminal/text.h"

namespace dozey {

namespace {

// PC colour order to the ANSI digits.
constexpr const char* kForeground[] = {"30;", "34;", "32;", "36;", "31;", "35;", "33;", "37;"};
constexpr const char* kBackground[] = {"40", "44", "42", "46", "41", "45", "43", "47"};

// The colour sequence itself, whether or not the caller takes ANSI.
std::string ColourSequence(int fg, int bg) {
  if (fg < 0 || fg >= 32 || bg < 0 || bg >= 8) return "";
  std::string attribute;
  if (fg == 7 && bg == 0) {
    attribute = "0";
  } else if (fg == 0 && bg == 0) {
    attribute = "0;8";
  } else if (fg == 0 && bg == 7) {
    attribute = "0;7";
  } else {
    int f = fg;
    const bool blink = f - 16 >= 0;
    if (blink) f -= 16;
    const bool bright = f - 8 >= 0;
    if (bright) f -= 8;
    attribute = "0;";
    if (bright) attribute += "1;";
    if (blink) attribute += "5;";
    attribute += kForeground[f];
    attribute += kBackground[bg];
  }
  return "\x1b[" + attribute + "m";
}

std::string CursorTo(int row, int column) {
  return "\x1b[" + NumberText(row) + ";" + NumberText(column) + "H";
}

// Output gathered beyond this leaves at once rather than waiting for the next pause.
constexpr std::size_t kFlushAt = 64 * 1024;

}  // namespace

std::string Terminal::AnsiColor(int fg, int bg) const {
  if (!AnsiEnabled) return "";
  return ColourSequence(fg, bg);
}

void Terminal::SetColor(int fg, int bg) { PrintText(AnsiColor(fg, bg)); }

void Terminal::PrintText(std::string_view text) {
  CarrierCheck(false);
  for (;;) {
    const std::size_t code = text.find(kColourCodeMarker);
    if (code == std::string_view::npos) break;
    Emit(text.substr(0, code));
    if (code + 1 < text.size()) {
      ApplyColorCode(text[code + 1]);
      text.remove_prefix(code + 2);
    } else {
      text = {};
    }
  }
  Emit(text);
}

void Terminal::Emit(std::string_view segment) {
  sysop_keys_.Shown(segment);
  WriteLocal(segment);
  // A clear takes the sysop's status row with it.
  if (status_row_.InUse() && (segment.find("\x1b[2J") != std::string_view::npos ||
                              segment.find('\f') != std::string_view::npos)) {
    DrawStatusRow();
  }
  if (!LocalVisit()) SendRemote(segment);
}

void Terminal::PrintLine(std::string_view text, bool bell, bool line_end) {
  PrintText(text);
  if (line_end) NewLine();
  if (bell) RingBell();
  CheckTime();
}

void Terminal::NewLine() {
  PrintText("\r");
  PrintText("\n");
}

void Terminal::NewLines(int n) {
  do {
    NewLine();
  } while (--n > 0);
}

void Terminal::ClearScreen() {
  CarrierCheck(false);
  PrintText(AnsiEnabled ? "\x1b[2J" : "\x0c");
}

void Terminal::Locate(int row, int column) {
  const std::string sequence = CursorTo(row, column);
  sysop_keys_.Shown(sequence);
  SendRemote(sequence);
  WriteLocal(sequence);
}

void Terminal::EraseBack(int n) {
  for (int i = 0; i < n; ++i) PrintText("\b \b");
}

void Terminal::RingBell() { SendRemote("\a"); }

void Terminal::WriteLocal(std::string_view text) {
  local_out_ += text;
  if (local_out_.size() >= kFlushAt) Flush();
}

void Terminal::SendRemote(std::string_view text) {
  if (text.empty()) return;
  // Every byte goes out behind a carrier check: the line is asked when the bytes gathered
  // together are flushed, so gathering them only looks at what it has shown already.
  CarrierCheck(false);
  if (CallerGoneAtTheEnd()) return;
  if (sender_.Gather(text) >= kFlushAt) Flush();
}

void Terminal::ApplyColorCode(char code) {
  if (!AnsiEnabled) return;
  const ColourPair pair = ColorCodeTable(code);
  PrintText(AnsiColor(pair.fg, pair.bg));
}

void Terminal::WriteLocalAt(int row, int column, int fg, int bg, std::string_view text) {
  // Clipped to the row, so the last row never scrolls the sysop's screen.
  const std::size_t room = static_cast<std::size_t>(std::max(0, 81 - column));
  WriteLocal("\x1b" "7");
  WriteLocal(CursorTo(row, column));
  WriteLocal(ColourSequence(fg, bg));
  WriteLocal(text.substr(0, std::min(room, text.size())));
  WriteLocal("\x1b" "8");
}

void Terminal::ShowCallerLine(std::string_view name, std::string_view alias,
                              std::string_view line) {
  status_row_.SetCaller(name, alias, line);
  DrawStatusRow();
}

void Terminal::DrawStatusRow() {
  // The caller's screen scrolls in rows 1 to 24 of the sysop's, so only a clear takes row 25
  // away. The rows are set again with every drawing, so a terminal reset meanwhile loses
  // them only until the next; setting them moves the cursor, which is put back with the rest.
  WriteLocal("\x1b" "7" "\x1b[1;24r");
  WriteLocal(CursorTo(25, 1));
  for (const StatusRow::Piece& piece : status_row_.Pieces()) {
    WriteLocal(ColourSequence(piece.colour, 0));
    WriteLocal(piece.text);
  }
  WriteLocal("\x1b" "8");
}

void Terminal::DrawSysopScreenAgain() {
  const std::optional<std::string> screen = sysop_keys_.CallersScreen();
  WriteLocal(screen ? *screen : "\x1b[2J");
  if (status_row_.InUse()) DrawStatusRow();
}

void Terminal::WriteLocalLine(std::string_view text) {
  WriteLocal(text);
  WriteLocal("\r\n");
}

void Terminal::SetLocalForeground(int fg) {
  static constexpr int kAnsiDigit[] = {0, 4, 2, 6, 1, 5, 3, 7};
  WriteLocal(std::string("\x1b[") + ((fg & 8) ? "1;" : "22;") +
             NumberText(30 + kAnsiDigit[fg & 7]) + "m");
}

}  // namespace dozey
