#include "platform/plain_console.h"

#include <algorithm>
#include <limits>

#include "platform/fd_io.h"
#include "platform/monotonic_time.h"

namespace dozey {

namespace {

constexpr char kEscapeByte = '\x1b';

// As on the terminal: an ESC with nothing after it for this long is the Escape key itself.
constexpr double kEscapeSeconds = 0.03;

// A script reading the output slowly is waited for this long before the rest is dropped.
constexpr double kReaderPatience = 30;

}  // namespace

PlainConsole::PlainConsole(Descriptor keys, Descriptor out, bool utf8)
    : keys_(std::move(keys)), out_(std::move(out)), decoder_(utf8) {
  if (keys_.valid()) keyboard_settings_ = TerminalSettings::Change(keys_.fd(), MakeRawConsole);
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

std::string PlainConsole::ReadKey() {
  std::string key = decoder_.TakeKey();
  if (!key.empty() || !keys_.valid()) return key;

  char buffer[256];
  const ReadResult read = ReadWaiting(keys_, buffer, sizeof buffer);
  const double now = MonotonicNow();
  if (read.outcome == ReadOutcome::Bytes) {
    decoder_.Feed(std::string_view(buffer, read.count));
    last_key_byte_at_ = now;
  } else if (read.outcome == ReadOutcome::Ended) {
    // The input is over: its descriptor must not wake waits, and InputFd says no key comes.
    keys_.Close();
    keys_ended_ = true;
    decoder_.InputIdle();
  } else if (decoder_.Holding() && now - last_key_byte_at_ >= kEscapeSeconds) {
    decoder_.InputIdle();
  }
  return decoder_.TakeKey();
}

double PlainConsole::KeyDueIn() {
  if (!decoder_.Holding()) return std::numeric_limits<double>::infinity();
  return std::max(0.0, last_key_byte_at_ + kEscapeSeconds - MonotonicNow());
}

void PlainConsole::Restore() {
  if (keyboard_settings_) keyboard_settings_->Restore();
}

}  // namespace dozey
