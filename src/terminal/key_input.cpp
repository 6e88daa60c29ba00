/*
 * Looks for a key on the console first and on the caller's line second, so either keyboard can
 * answer a prompt. PollKey adds the carrier, time and idle checks to that look. Prompts are left
 * to the line editor.
 */
#include "terminal/terminal.h"

namespace dozey {

std::string Terminal::GetKey() {
  std::string key = console_->ReadKey();
  // Keys typed after a sysop's key have been read already: they wait for no new input.
  while (sysop_keys_.Done(key)) key = console_->ReadKey();
  if (key.empty() && !LocalVisit()) return ReadRemoteKey();
  return key;
}

std::string Terminal::ReadRemoteKey() {
  CarrierCheck(false);
  return caller_keys_.Read(*link_);
}

std::string Terminal::PollKey() {
  CarrierCheck(false);
  std::string key = GetKey();
  // Comes before CheckIdle, so a key arriving just as the idle limit runs out restarts the count.
  if (!key.empty()) KeyCame();
  CheckTime();
  CheckIdle();
  return key;
}

void Terminal::PurgeInput() {
  link_->Purge();
  // Otherwise the start of an escape sequence still held here would join the next bytes to come.
  caller_keys_.Clear();
}

std::string Terminal::HotKeyPrompt(std::string_view echo, std::string_view prompt,
                                   std::string_view allowed) {
  return editor_.HotKey(echo, prompt, allowed);
}

std::string Terminal::InputLine(std::string_view echo, std::string_view prompt, int length,
                                std::string_view allowed) {
  return editor_.FramedLine(echo, prompt, length, allowed);
}

std::string Terminal::TimedInputLine(std::string_view echo, int timeout_seconds, int maximum) {
  return editor_.TimedLine(echo, timeout_seconds, maximum);
}

}  // namespace dozey
