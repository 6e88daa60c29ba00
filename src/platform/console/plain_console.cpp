#include "platform/console/plain_console.h"

#include "platform/process/fd_io.h"

namespace dozey {

namespace {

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
    const EscapeScanner::Step step = screen_sequences_.Feed(static_cast<unsigned char>(c));
    const char final = step.ended.Final();
    if (step.ended.kind == EscapeScanner::Kind::Csi && !step.ended.cut_short &&
        (final == 'H' || final == 'f')) {
      // Text written somewhere else on the screen (a lock wait's lines at row 20) is a line
      // of its own, and what blanked a place out is no line at all.
      if (line_has_text_) {
        EndLine(plain);
      } else {
        blanks_ = 0;
      }
    }
    if (!step.text) continue;
    if (c == ' ') {
      ++blanks_;  // they go only when text follows them on the line
    } else if (c == '\n') {
      EndLine(plain);
    } else if (c != '\r') {
      plain.append(blanks_, ' ');
      blanks_ = 0;
      plain += c;
      line_has_text_ = true;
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
