// Drop files a hostile player or a broken host could leave: escape sequences in the texts,
// a file of gigabytes.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"

namespace {

// Bytes that would retitle the sysop's terminal window or switch it to another screen.
constexpr const char* kRetitle = "\x1b]2;PWNED\x07";
constexpr const char* kOtherScreen = "\x1b[?1049h";

// The cast matters where plain char is signed: there the byte 0xBD would be -67 and count as a
// control byte, while as unsigned it is 189 and passes. CR and LF are let through because they end
// the lines of the news.
bool HasControlByte(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 32 && byte != '\r' && byte != '\n') || byte == 127) return true;
  }
  return false;
}

TEST(HostileDropFile, EscapeSequencesInTheTextsReachNoScreenNoNewsAndNoMail) {
  HostDir host;
  DropFile drop;
  // Without its ESC, BEL and colour code this alias reads ]2;PWNEDBob, the form the status row
  // below expects.
  drop.alias = std::string(kRetitle) + "`2Bob";
  drop.first_name = std::string(kOtherScreen) + "ann";
  // The literal is split because a hex escape takes as many hex digits as follow it: \x1bee in one
  // piece would swallow both e's.
  drop.last_name = "l\x1b" "ee\x7f";
  host.Write("INFO.0", drop.Text());
  host.WriteDayStamps(2, kInstallStamp);

  PtySession door(host.Door({"LOCAL"}));
  ASSERT_TRUE(door.ReadUntil("Whatever do you do, [?1049hann", kScreenTimeoutMs))
      << door.screen().Dump();
  // Shortened by a letter, so that a blank stands before the minutes.
  EXPECT_EQ(door.screen().Row(25), "[?1049hann le (]2;PWNEDBob) on port 0 at 0  30 min left");
  door.Send("E");
  ASSERT_TRUE(door.ReadUntil("Your command, [?1049hann", kScreenTimeoutMs)) << door.screen().Dump();
  door.Send("M");
  ASSERT_TRUE(door.ReadUntil("Make announcement (Y/N)?", kScreenTimeoutMs)) << door.screen().Dump();
  door.Send("Y");
  ASSERT_TRUE(door.ReadUntil("Enter message now..blank line quits!", kScreenTimeoutMs));
  door.Send("hello\r");
  door.ReadFor(200);
  door.Send("\r");
  ASSERT_TRUE(door.ReadUntil("Your command, [?1049hann", kScreenTimeoutMs)) << door.screen().Dump();

  // All the gold into the bank, then all of it home to the player's own alias.
  for (const char* command : {"D", "T"}) {
    // Each pass opens the bank anew with Y and ends at a command prompt, from which the next pass,
    // or the Q after the loop, goes on.
    door.Send("Y");
    ASSERT_TRUE(door.ReadUntil("Saga Of The Grey Wyrm - Bank", kScreenTimeoutMs));
    ASSERT_TRUE(door.ReadUntil("Your command, [?1049hann", kScreenTimeoutMs));
    door.Send(command);
    ASSERT_TRUE(door.ReadUntil("AMOUNT:", kScreenTimeoutMs)) << door.screen().Dump();
    // The answer 1 moves the whole sum, not one piece of gold: the mail checked below credits 500.
    door.Send("1\r");
    // command is a bare pointer, so comparing it with "T" directly would compare addresses, not
    // text.
    if (std::string(command) == "T") {
      ASSERT_TRUE(door.ReadUntil("And who would you like to send this to?", kScreenTimeoutMs));
      // The alias is typed as it is shown, without its control bytes and colour code, and in lower
      // case. The mail for player 1 below shows that it is still matched.
      door.Send("]2;pwnedbob\r");
    }
    ASSERT_TRUE(door.ReadUntil("Press a key, [?1049hann", kScreenTimeoutMs))
        << door.screen().Dump();
    door.Send(" ");
    ASSERT_TRUE(door.ReadUntil("Your command, [?1049hann", kScreenTimeoutMs));
  }
  door.Send("Q");
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  EXPECT_EQ(host.Read("MAIL1.DAT"),
            "[?1049hann Lee has transfered 500 gold to your account.\r\n`b500\r\n");

  // The raw output is searched because a terminal acts on such a sequence without showing it, so
  // the screen could not tell.
  EXPECT_EQ(door.output().find(kRetitle), std::string::npos);
  EXPECT_EQ(door.output().find(kOtherScreen), std::string::npos);
  const std::string news = host.Read("LOGNOW.TXT");
  // rfind from position 0 can match at the start only, so this tests how the news begins and
  // leaves the rest free.
  EXPECT_EQ(news.rfind("[?1049hann announces...\r\n  hello\r\n", 0), 0u) << news;
  EXPECT_FALSE(HasControlByte(news)) << news;
}

TEST(HostileDropFile, AHugeDropFileIsReadOnlyAsFarAsItsItemsNeed) {
  HostDir host;
  host.Write("INFO.0", DropFile().Text());
  // The 14 real lines stay in front and the added length reads as zero bytes without taking disk
  // space. The shift needs the LL, as 1 << 32 does not fit a 32-bit int.
  ASSERT_EQ(truncate(host.File("INFO.0").c_str(), 1LL << 32), 0);  // sparse, four gigabytes
  host.WriteDayStamps(2, kInstallStamp);

  PtySession door(host.Door({"LOCAL"}));
  ASSERT_TRUE(door.ReadUntil(kEntryPrompt, kScreenTimeoutMs)) << door.screen().Dump();
  door.Send("G");
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  rusage usage{};
  // RUSAGE_CHILDREN counts only children already waited for, so this has to follow WaitForExit.
  // ru_maxrss is the peak of the largest child in kilobytes: the limit is 256 MiB, a sixteenth of
  // the file's length.
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
  EXPECT_LT(usage.ru_maxrss, 256 * 1024) << "peak kilobytes of the door";
}

}  // namespace
