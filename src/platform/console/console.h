#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace dozey {

// The sysop's screen and keyboard. The screen takes the same ANSI byte stream as the caller;
// keys come without echo, extended keys as byte 0 followed by the PC scan code.
class Console {
 public:
  virtual ~Console() = default;
  virtual void Write(std::string_view bytes) = 0;  // one write() per call
  virtual std::string ReadKey() = 0;               // "" when no key is waiting; never blocks
  virtual int InputFd() const = 0;                 // -1 when no key can ever come
  // Seconds until bytes that have come make a key without any more (a lone ESC is the Escape
  // key once nothing follows it); infinity when no key will come without more input.
  virtual double KeyDueIn() = 0;
  // The sysop's terminal has gone away (end of file, EIO or a hang-up on it), or it never had
  // a keyboard.
  virtual bool Gone() = 0;
  virtual void Restore() = 0;                      // back to the state found; safe to repeat
  // While output waits for a screen that is slow to take it: the descriptor that shows room
  // for more, and a Write (of nothing, perhaps) sends what fits. -1 when nothing waits.
  virtual int HeldOutputFd() const { return -1; }
};

// Drops every byte and never has a key: no terminal on the local side.
std::unique_ptr<Console> MakeNullConsole();

// The terminal on standard input and output in raw mode, or a null console when there is none.
std::unique_ptr<Console> MakeLocalConsole();

// The console of INSTALL and UNINSTALL. At a terminal it is the local console; run from a
// script (standard input or output no terminal) keys come from standard input whatever it
// is, the end of a pipe being the end of the keys, and the text goes out as plain lines.
std::unique_ptr<Console> MakeSetUpConsole();

// The console of the usage text: the local console at a terminal, otherwise plain lines on
// standard output, with no keyboard.
std::unique_ptr<Console> MakeUsageConsole();

}  // namespace dozey
