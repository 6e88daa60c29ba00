#include "hostfiles/sysop_answers.h"

#include <algorithm>

#include "platform/process/clock.h"
#include "platform/console/console.h"
#include "terminal/terminal.h"

namespace dozey {

namespace {

// A key is waited for as long as it takes; only a key, the end of the input or a signal
// ends the wait.
constexpr double kUntilSomethingHappens = 24 * 3600.0;

// An answer is a word; a script's stray line stops growing here.
constexpr std::size_t kLongestAnswer = 70;

}  // namespace

SysopAnswers::SysopAnswers(Terminal& term, Clock& clock, Console& keyboard)
    : term_(term), clock_(clock), keyboard_(keyboard) {}

std::optional<std::string> SysopAnswers::NextKey() {
  term_.Flush();
  for (;;) {
    term_.CheckCarrier();  // a stop signal ends the run here
    std::string key = keyboard_.ReadKey();
    if (!key.empty()) {
      const bool closes_answer = after_key_answer_ && key == "\r";
      after_key_answer_ = false;
      if (closes_answer) continue;
      return key;
    }
    const int fd = keyboard_.InputFd();
    if (fd < 0) return std::nullopt;
    // Bytes that made no whole key yet (a lone Escape, perhaps) make one when they are due.
    clock_.Wait({{fd, Watch::Input}}, std::min(kUntilSomethingHappens, keyboard_.KeyDueIn()));
  }
}

bool SysopAnswers::YesOrNo() {
  for (;;) {
    const std::optional<std::string> key = NextKey();
    if (!key) return false;
    if (*key == "Y" || *key == "y" || *key == "N" || *key == "n") {
      after_key_answer_ = true;
      return *key == "Y" || *key == "y";
    }
  }
}

std::optional<std::string> SysopAnswers::Line() {
  std::string line;
  for (;;) {
    const std::optional<std::string> key = NextKey();
    if (!key) return std::nullopt;
    if (*key == "\r") {
      term_.WriteLocalLine("");
      return line;
    }
    if (*key == "\b") {
      if (!line.empty()) {
        line.pop_back();
        term_.WriteLocal("\b \b");
      }
      continue;
    }
    const unsigned char c = static_cast<unsigned char>((*key)[0]);
    if (key->size() == 1 && c >= 32 && c != 127 && line.size() < kLongestAnswer) {
      line += *key;
      term_.WriteLocal(*key);
    }
  }
}

}  // namespace dozey
