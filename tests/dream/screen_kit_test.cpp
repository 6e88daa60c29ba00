/*
 * Checks the byte stream that simple table-driven screens send to a remote caller, and the helpers
 * that turn numbers and speech into text.
 */
#include "dream/screen_kit.h"

#include <gtest/gtest.h>

#include "dream/other_places.h"
#include "dream/slaughter_refusal.h"
#include "support/test_door.h"

namespace {

// The bytes a screen sends after its clear, without its closing pause.
std::string ScreenBody(void (*place)(dozey::Door&)) {
  // A remote line makes the output arrive at the test link, and the x is there to answer the
  // closing pause.
  TestDoor t(TestDoor::Line::Remote);
  t.console->Type("x");
  place(t.door);
  t.door.term.Flush();
  const std::string& sent = t.links.link.sent;
  // The clear sequence is four bytes long, so the body begins right after it. The cut at <MORE>
  // keeps the cursor move that places the prompt, which is why both expected strings end with one.
  const std::size_t start = sent.find("\x1b[2J") + 4;
  return sent.substr(start, sent.find("<MORE>") - start);
}

TEST(ScreenKit, TablesSendColourOrPositionFirstAsTheScreenSays) {
  // The second text line of a run in one colour has only a cursor move; repeating the colour there
  // would fail the comparison.
  EXPECT_EQ(ScreenBody(dozey::OtherPlaces),
            "\x1b[0;1;37;40m\x1b[1;1HOther options"
            "\x1b[0;32;40m\x1b[2;1H-=-=-=-=--=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-"
            "\x1b[0;32;40m\x1b[6;1HCurrently undeveloped land."
            "\x1b[9;1H");
  EXPECT_EQ(ScreenBody(dozey::SlaughterRefusal),
            "\x1b[0;1;32;40m\x1b[4;1H-=-=-=-=--=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-"
            "\x1b[0;32;40m\x1b[6;1HYou seem to be having second thoughts about this....."
            "\x1b[7;1HPerhaps 'tis better to leave well enough alone"
            "\x1b[9;1H");
}

TEST(ScreenKit, NumbersHaveTheirBlankUnlessNegativeOrBare) {
  struct Case {
    long n;
    std::string number, bare;
  };
  // The sign takes the place of the blank, so for -3 both forms agree. The large values are the
  // ends of the signed 16-bit range.
  for (const Case& c : {Case{500, " 500", "500"}, Case{0, " 0", "0"}, Case{-3, "-3", "-3"},
                        Case{32767, " 32767", "32767"}, Case{-32768, "-32768", "-32768"}}) {
    EXPECT_EQ(dozey::Number(c.n), c.number);
    EXPECT_EQ(dozey::BareNumber(c.n), c.bare);
  }
  EXPECT_EQ(dozey::Speech("Hurumph!"), "\"Hurumph!\"");
}

}  // namespace
