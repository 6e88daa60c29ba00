#include "platform/plain_console.h"

#include "platform/fd_io.h"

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
        } else if (c != '\r') {
          plain += c;
        }
        break;
      case Escape::Started:
        // ESC [ opens a sequence that runs to its final byte; ESC and one byte (ESC 7) is whole.
        escape_ = c == '[' ? Escape::Sequence : Escape::None;
        break;
      case Escape::Sequence:
        if (c >= 0x40 && c <= 0x7E) escape_ = Escape::None;
        break;
    }
  }
  if (out_gone_ || plain.empty()) return;
  if (WriteWithin(out_, plain, kReaderPatience).gone) out_gone_ = true;
}

std::string PlainConsole::ReadKey() { return keys_.ReadKey(); }

double PlainConsole::KeyDueIn() { return keys_.KeyDueIn(); }

void PlainConsole::Restore() {
  if (keyboard_settings_) keyboard_settings_->Restore();
}

}  // namespace dozey
