#include "platform/line/telnet_input.h"

namespace dozey {

namespace {

constexpr unsigned char kIac = 255;
constexpr unsigned char kSubEnd = 240;
constexpr unsigned char kSubBegin = 250;
constexpr unsigned char kWill = 251;  // WILL, WONT, DO and DONT are 251 to 254

}  // namespace

int TelnetInput::Feed(unsigned char byte) {
  switch (state_) {
    case State::Data:
      if (byte != kIac) return byte;
      state_ = State::Command;
      return -1;
    case State::Command:
      state_ = State::Data;
      if (byte == kIac) return kIac;
      if (byte == kSubBegin) state_ = State::Sub;
      if (byte >= kWill) state_ = State::Option;
      return -1;
    case State::Option:
      state_ = State::Data;
      return -1;
    case State::Sub:
      if (byte == kIac) state_ = State::SubCommand;
      return -1;
    case State::SubCommand:
      // IAC IAC inside is a data byte of the subnegotiation; IAC SE ends it.
      state_ = byte == kSubEnd ? State::Data : State::Sub;
      return -1;
  }
  return -1;
}

void AppendTelnetData(unsigned char byte, std::string& line) {
  line += static_cast<char>(byte);
  if (byte == kIac) line += static_cast<char>(kIac);
}

}  // namespace dozey
