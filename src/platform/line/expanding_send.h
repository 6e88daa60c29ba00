#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/line/link.h"

namespace dozey {

// Sends bytes that the line carries in a longer form (a telnet 255 doubled, a code page 437
// character as UTF-8). What is reported taken counts the bytes given, never their forms: a
// send that took only part of a byte's form reports that byte not yet taken, and the next
// send, which starts with it again, sends only the rest of its form.
class ExpandingSend {
 public:
  using Expand = std::function<void(unsigned char byte, std::string& line)>;
  using SendLine = std::function<SendResult(std::string_view line)>;

  SendResult Send(std::string_view bytes, const Expand& expand, const SendLine& send);

 private:
  std::size_t form_sent_ = 0;  // how much of the first byte's form went already
};

}  // namespace dozey
