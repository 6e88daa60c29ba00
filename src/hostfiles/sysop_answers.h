#pragma once

#include <optional>
#include <string>

namespace dozey {

class Clock;
class Console;
class Terminal;

// The sysop's answers to the set-up's questions, typed at the console or piped in by a
// script. The end of the input answers No, so a script that runs short never leaves a run
// waiting or half done.
class SysopAnswers {
 public:
  // `keyboard` is the console the terminal shows the questions on; it must outlive this.
  SysopAnswers(Terminal& term, Clock& clock, Console& keyboard);

  // Waits for Y or N, in either case, passing over every other key. True for Y.
  bool YesOrNo();
  // A line ended by Enter, echoed on the local screen; nothing when the input ends first.
  std::optional<std::string> Line();

 private:
  std::optional<std::string> NextKey();  // nothing once no key can come any more

  Terminal& term_;
  Clock& clock_;
  Console& keyboard_;
  // A script answering one question per line sends Y and a line end: that line end closes
  // the Y, and is no empty answer to the next question.
  bool after_key_answer_ = false;
};

}  // namespace dozey
