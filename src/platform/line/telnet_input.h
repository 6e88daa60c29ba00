#pragma once

#include <string>

namespace dozey {

// The caller's bytes on a raw telnet connection with the telnet commands taken out: IAC and
// its command, an option negotiation (IAC WILL/WONT/DO/DONT and the option) and a
// subnegotiation (IAC SB ... IAC SE) are dropped whole; IAC IAC is the byte 255.
class TelnetInput {
 public:
  // The data byte that `byte` completes, or -1 when it belongs to a command.
  int Feed(unsigned char byte);

 private:
  enum class State { Data, Command, Option, Sub, SubCommand };
  State state_ = State::Data;
};

// A byte 255 meant for the caller goes out doubled, so it is never taken for a command.
void AppendTelnetData(unsigned char byte, std::string& line);

}  // namespace dozey
