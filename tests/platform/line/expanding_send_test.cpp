/*
 * Checks sending through a line where one byte may become several, as in telnet data or UTF-8, and
 * where the line may accept part of such a form. The sender reports progress in source bytes,
 * while the line counts expanded ones. The same sender therefore has to serve successive sends, so
 * that it can carry on in the middle of a form.
 */
#include "platform/line/expanding_send.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/line/cp437.h"
#include "platform/line/telnet_input.h"

namespace {

void AppendUtf8(unsigned char byte, std::string& line) {
  line += dozey::Utf8Encode(dozey::Cp437Character(byte));
}

// What reaches a line that takes at most `room` bytes per send, resending from the first byte
// not taken as the terminal does.
std::string SentThroughNarrowLine(std::string_view bytes,
                                  const dozey::ExpandingSend::Expand& expand, std::size_t room) {
  dozey::ExpandingSend sender;
  std::string line;
  // The limit of 1000 sends ends the loop if the sender stops making progress.
  for (std::size_t done = 0, sends = 0; done < bytes.size() && sends < 1000; ++sends) {
    const dozey::SendResult sent =
        sender.Send(bytes.substr(done), expand, [&](std::string_view form) {
          const std::string_view went = form.substr(0, room);
          line += went;
          return dozey::SendResult{went.size(), dozey::SendOutcome::Taken};
        });
    done += sent.taken;
  }
  return line;
}

TEST(ExpandingSend, ALineTakingPartOfAFormGetsTheRestOnceAndInOrder) {
  // The literals are split because a and b are hex digits and would otherwise become part of the
  // escape before them.
  const std::string screen =
      "\xab\xff"
      "a\xdb\xff\xff"
      "b";
  // The small sizes cut the forms at different places. With room for 1, the two UTF-8 bytes C2 BD
  // of the first character go in separate sends, and the second must neither repeat C2 nor skip
  // BD.
  for (std::size_t room : {1u, 2u, 3u, 4u, 100u}) {
    EXPECT_EQ(SentThroughNarrowLine(screen, dozey::AppendTelnetData, room),
              "\xab\xff\xff"
              "a\xdb\xff\xff\xff\xff"
              "b")
        << room;
    EXPECT_EQ(SentThroughNarrowLine(screen, AppendUtf8, room), "\u00bd\u00a0a\u2588\u00a0\u00a0b")
        << room;
  }
}

}  // namespace
