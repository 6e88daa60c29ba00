#include "platform/console/plain_console.h"

#include "platform/process/fd_io.h"

namespace dozey {

namespace {

constexpr char kEscapeByte = '\x1b';

// A script reading the output slowly is waited for this long before the rest is dropped.
constexpr double kReaderPatience = 30;

}  // namespace

PlainConsole::PlainConsole(Descriptor keys, Descriptor out, bool utf8)
    : keys_(std::move(keys), utf8), out_(std::move(out)) {
  if (keys_.fd() >= 0) keyboard_settings_ = TerminalSettings::Change(keys_.fd(), MakeRawConsole);
}

PlainConsole::~PlainConsole() { Restore(); }

void PlainConsole::Write(std::string_view bytes) {
  std::string plain;
  for (const char c : bytes) {
    switch (escape_) {
      case Escape::None:
        if (c == kEscapeByte) {
          escape_ = Escape::Started;
        } else if (c == ' ') {
          ++blanks_;  // they go only when text follows them on the line
        } else if (c == '\n') {
          EndLine(plain);
        } else if (c != '\r') {
          plain.append(blanks_, ' ');
          blanks_ = 0;
          plain += c;
          line_has_text_ = true;
        }
        break;
      case Escape::Started:
        // ESC [ opens a sequence that runs to its final byte; ESC and one byte (ESC 7) is whole.
        escape_ = c == '[' ? Escape::Sequence : Escape::None;
        break;
      case Escape::Sequence:
        if (c < 0x40 || c > 0x7E) break;
        escape_ = Escape::None;
        // Text written somewhere else on the screen (a lock wait's lines at row 20) is a line
        // of its own, and what blanked a place out is no line at all.
        if (c == 'H' || c == 'f') {
          if (line_has_text_) {
            EndLine(plain);
          } else {
            blanks_ = 0;
          }
        }
        break;
    }
  }
  if (out_gone_ || plain.empty()) return;
  if (WriteWithin(out_, plain, kReaderPatience).gone) out_gone_ = true;
}

void PlainConsole::EndLine(std::string& plain) {
  plain += '\n';
  blanks_ = 0;
  line_has_text_ = false;
}

std::string PlainConsole::ReadKey() { return keys_.ReadKey(); }

double PlainConsole::KeyDueIn() { return keys_.KeyDueIn(); }

void PlainConsole::Restore() {
  if (keyboard_settings_) keyboard_settings_->Restore();
}

}  // namespace dozey
