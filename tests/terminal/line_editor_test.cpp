/*
 * Types keys at the fake console or link and checks both the answer and the echoed bytes.
 * HotKeyPrompt waits for one key of its set, InputLine gathers a line until Return under an
 * optional frame, and TimedInputLine does so with a time-out and no frame. The two line readers
 * share erasing, masking and a ceiling of 1024 characters but treat a refused key differently:
 * InputLine ignores it, TimedInputLine rings the caller's bell.
 */
#include <gtest/gtest.h>

#include <string>

#include "terminal_test_kit.h"

// The line editor behind the caller's prompts: a hot key, a framed line, a timed line.

// One-key answers: only a key of the allowed set is taken, and the line shows the echo.

namespace {

// The length is given because the first byte is zero, where a plain literal would end.
const std::string kArrowUp("\0H", 2);

}  // namespace

TEST(HotKeyPrompt, IgnoresKeysOutsideTheSetAndShowsTwoBlanks) {
  TestDoor t(TestDoor::Line::Remote);
  t.console->Type("x\x1b");
  t.console->TypeKey(kArrowUp);
  t.console->Type("nY");
  EXPECT_EQ(t.door.term.HotKeyPrompt(" ", "", "YyNn"), "n");
  // One blank follows the prompt and the other is the echo argument, shown in place of n.
  EXPECT_EQ(CallerBytes(t), "  \r\n");
  EXPECT_EQ(LocalBytes(t), "  \r\n");
  EXPECT_EQ(t.door.term.HotKeyPrompt(" ", "", "YyNn"), "Y") << "the next key still waits";
}

TEST(HotKeyPrompt, WithoutEchoTheKeyItselfIsShown) {
  TestDoor t(TestDoor::Line::Remote);
  t.console->Type("b");
  EXPECT_EQ(t.door.term.HotKeyPrompt("", "Go?", "AaBb"), "b");
  EXPECT_EQ(CallerBytes(t), "Go? b\r\n");
}

TEST(HotKeyPrompt, AnEmptySetTakesTheInputCharactersBackspaceAndReturn) {
  const std::string taken[] = {"\r", "\b", "a", "Z", "0", "?", " ", "\\", "|", "'"};
  for (const std::string& key : taken) {
    TestDoor t;
    t.console->Type(key);
    EXPECT_EQ(t.door.term.HotKeyPrompt(" ", "", ""), key) << static_cast<int>(key[0]);
  }
  const std::string refused[] = {"\"", "/", "<", ">", "`", "~", "\x1b", "\t", "\x03",
                                 "\n", "\xab", std::string("\0;", 2), kArrowUp};
  for (const std::string& key : refused) {
    TestDoor t;
    t.console->TypeKey(key);
    // The q ends the wait: had the key before it been taken, that would be the answer instead.
    t.console->Type("q");
    EXPECT_EQ(t.door.term.HotKeyPrompt(" ", "", ""), "q") << static_cast<int>(key[0]);
  }
}

TEST(HotKeyPrompt, ASetWithABlankTakesTheBlank) {
  TestDoor t;
  t.console->Type("x ");
  EXPECT_EQ(t.door.term.HotKeyPrompt(" ", "", "Q "), " ");
}

TEST(HotKeyPrompt, KeysComeFromTheCallerTooTheSysopFirst) {
  TestDoor t(TestDoor::Line::Remote);
  t.links.link.Receive("y");
  t.console->Type("n");
  EXPECT_EQ(t.door.term.HotKeyPrompt(" ", "", "YyNn"), "n");
  EXPECT_EQ(t.door.term.HotKeyPrompt(" ", "", "YyNn"), "y");
  // As a signed char 0xff equals -1, the value ReadByte gives for no byte, so the two must stay
  // apart.
  t.links.link.Receive("\xff");
  EXPECT_EQ(t.door.term.HotKeyPrompt(" ", "", "\xff"), "\xff");
}

TEST(HotKeyPrompt, WaitsForAKeyThatComesLater) {
  TestDoor t;
  t.console->PauseFor(30);
  t.console->Type("k");
  const double start = t.clock.MonotonicSeconds();
  EXPECT_EQ(t.door.term.HotKeyPrompt(" ", "", "Kk"), "k");
  EXPECT_NEAR(t.clock.MonotonicSeconds() - start, 30, 0.5);
}

// Line mode: a framed field, the keys echoed, BS erasing.

TEST(LineInput, TheFrameStandsOverTheField) {
  TestDoor t(TestDoor::Line::Remote);
  t.console->Type("12\r");
  // The prompt's 8 characters and the blank after it put the input in column 10; 8 blanks and the
  // ( put the first hyphen there too.
  EXPECT_EQ(t.door.term.InputLine("", "AMOUNT: ", 10, "1234567890"), "12");
  EXPECT_EQ(CallerBytes(t), "        \x1b[0;1;32;40m(----------)\x1b[0m\r\nAMOUNT:  12\r");
  EXPECT_EQ(LocalBytes(t), CallerBytes(t));

  const Screen screen = t.CallerScreen();
  EXPECT_EQ(screen.Row(1), "        (----------)");
  EXPECT_EQ(screen.Colour(1, 9), 10);
  EXPECT_EQ(screen.Text(1, 10, 2), "--");
  EXPECT_EQ(screen.Text(2, 10, 2), "12") << "the input stands under the hyphens";
  EXPECT_EQ(screen.Colour(2, 10), 7);
}

TEST(LineInput, TheFieldIsCutToFitTheLine) {
  TestDoor t(TestDoor::Line::Remote);
  t.console->Type(std::string(70, 'a') + "\r");
  // 10 for the prompt, 68 for the field and 2 for the parentheses make 80, so a length of 70 is
  // cut to 68 and the last two letters are ignored.
  EXPECT_EQ(t.door.term.InputLine("", "0123456789", 70, ""), std::string(68, 'a'));
  EXPECT_EQ(CallerBytes(t), std::string(10, ' ') + "\x1b[0;1;32;40m(" + std::string(68, '-') +
                                ")\x1b[0m\r\n0123456789 " + std::string(68, 'a') + "\r");
}

TEST(LineInput, ColourCodesInThePromptDoNotCountForTheFrame) {
  TestDoor t(TestDoor::Line::Remote);
  t.console->Type("\r");
  // The literals are split because "\x032" would be one hex escape. The two codes take 4 bytes
  // that do not show, so the frame is indented by the 5 characters of Name: alone.
  EXPECT_EQ(t.door.term.InputLine("", "\x03" "2Name:\x03" "0", 3, ""), "");
  EXPECT_EQ(CallerBytes(t), "     \x1b[0;1;32;40m(---)\x1b[0m\r\n"
                            "\x1b[0;1;33;40mName:\x1b[0m \r");
}

TEST(LineInput, DigitsOnlyWithBackspace) {
  TestDoor t(TestDoor::Line::Remote);
  // The first BS finds nothing to erase and a is not in the set, so neither echoes; the second BS
  // takes the 2 off 12.
  t.console->Type("\ba12\b5\r");
  EXPECT_EQ(t.door.term.InputLine("", "", 0, "1234567890"), "15");
  EXPECT_EQ(CallerBytes(t), "\r\n 12\b \b5\r");
  EXPECT_EQ(t.CallerScreen().Row(2), " 15");
}

TEST(LineInput, LengthZeroTakesUpTo1024Characters) {
  TestDoor t;
  // 1024 of the 1030 are taken and 6 ignored; BS leaves 1023 and y fills the last place.
  t.console->Type(std::string(1030, 'x') + "\by\r");
  const std::string line = t.door.term.InputLine("", "", 0, "");
  EXPECT_EQ(line, std::string(1023, 'x') + "y");
  EXPECT_EQ(LocalBytes(t), "\r\n " + std::string(1024, 'x') + "\b \by\r");
}

TEST(LineInput, AMaskHidesTheKeysAndReturnEndsTheLine) {
  TestDoor t(TestDoor::Line::Remote);
  t.console->Type("ab\bc\r");
  EXPECT_EQ(t.door.term.InputLine("*", "Word:", 0, ""), "ac");
  // With a mask, Return echoes CR LF; without one, CR alone.
  EXPECT_EQ(CallerBytes(t), "\r\nWord: **\b \b*\r\n");
}

TEST(LineInput, ControlKeysInTheAllowedSetAreStillIgnored) {
  TestDoor t;
  t.console->Type("\x1b\t\x03" "a\r");
  EXPECT_EQ(t.door.term.InputLine("", "", 0, "a\x1b\t\x03"), "a");
  EXPECT_EQ(LocalBytes(t), "\r\n a\r");
}


// The announcement line: no allowed set, no frame, a bell for every refused key, and a
// time-out that every handled key starts again.

TEST(TimedInputLine, TakesALineWithoutPrintingAPrompt) {
  TestDoor t(TestDoor::Line::Remote);
  t.console->Type("Hi \xab!\r");
  EXPECT_EQ(t.door.term.TimedInputLine("", 180, 65), "Hi \xab!");
  EXPECT_EQ(CallerBytes(t), "Hi \xab!\r");
  EXPECT_EQ(LocalBytes(t), "Hi \xab!\r");
}

TEST(TimedInputLine, ATimeOutReturnsNothingAndDropsTheTypedPart) {
  TestDoor t(TestDoor::Line::Remote);
  t.console->Type("abc");
  // Return would come just as the 180 seconds are up, and the time-out wins: no CR is echoed.
  t.console->PauseFor(180);
  t.console->Type("\r");
  const double start = t.clock.MonotonicSeconds();
  EXPECT_EQ(t.door.term.TimedInputLine("", 180, 65), "");
  EXPECT_NEAR(t.clock.MonotonicSeconds() - start, 180, 0.5);
  EXPECT_EQ(CallerBytes(t), "abc");
}

TEST(TimedInputLine, EveryHandledKeyStartsTheTimeOutAgain) {
  TestDoor t(TestDoor::Line::Remote);
  for (const char* key : {"a", "\x1b", "\b", "\b", "b", "\r"}) {
    // Six pauses of 179 seconds make 1074 in all, far over the limit of 180, so the line survives
    // only if the refused ESC and the BS on an empty line restart the time-out too.
    t.console->PauseFor(179);
    t.console->Type(key);
  }
  EXPECT_EQ(t.door.term.TimedInputLine("", 180, 65), "b");
  EXPECT_EQ(CallerBytes(t), "a\a\b \bb\r") << "ESC rings, the second BS finds the line empty";
}

TEST(TimedInputLine, RefusedKeysRingTheCallersBell) {
  const std::string refused[] = {
      "\x1b", "\t", "\x03", std::string("\0;", 2), std::string("\0H", 2),
      // Control bytes would break the line where it is stored; only BS and CR are keys.
      "\n", "\x0c", std::string(1, '\0'), "\x7f", "\x01", "\x07", "\x0b", "\x1a", "\x1f",
  };
  for (const std::string& key : refused) {
    TestDoor t(TestDoor::Line::Remote);
    // Typed at the console, LF and DEL are refused; from the caller they arrive as Enter and BS.
    t.console->TypeKey(key);
    t.console->Type("\r");
    EXPECT_EQ(t.door.term.TimedInputLine("", 180, 65), "") << static_cast<int>(key[0]);
    EXPECT_EQ(CallerBytes(t), "\a\r") << static_cast<int>(key[0]);
    EXPECT_EQ(LocalBytes(t), "\r") << static_cast<int>(key[0]);
  }
}

TEST(TimedInputLine, TheCodePagesUpperHalfIsTaken) {
  std::string upper;
  // Where char is signed these bytes are negative, so a plain comparison such as c < 32 would
  // refuse them.
  for (int c = 128; c <= 255; ++c) upper += static_cast<char>(c);
  TestDoor t;
  t.console->Type(upper + "\r");
  EXPECT_EQ(t.door.term.TimedInputLine("", 180, 0), upper);
}

TEST(TimedInputLine, TheCharacterPastTheMaximumRings) {
  TestDoor t(TestDoor::Line::Remote);
  // The 66th w rings, BS erases the 65th and ! takes its place, which leaves 64 w and the !.
  t.console->Type(std::string(66, 'w') + "\b!\r");
  EXPECT_EQ(t.door.term.TimedInputLine("", 180, 65), std::string(64, 'w') + "!");
  EXPECT_EQ(CallerBytes(t), std::string(65, 'w') + "\a\b \b!\r");
}

TEST(TimedInputLine, MaximumZeroMeans1024) {
  TestDoor t(TestDoor::Line::Remote);
  t.console->Type(std::string(1025, 'z') + "\r");
  EXPECT_EQ(t.door.term.TimedInputLine("", 180, 0), std::string(1024, 'z'));
  EXPECT_EQ(CallerBytes(t), std::string(1024, 'z') + "\a\r");
}

TEST(TimedInputLine, AMaskEchoesLikeLineInput) {
  TestDoor t(TestDoor::Line::Remote);
  t.console->Type("ab\r");
  EXPECT_EQ(t.door.term.TimedInputLine("#", 180, 65), "ab");
  EXPECT_EQ(CallerBytes(t), "##\r\n");
}
