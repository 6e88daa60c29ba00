/*
 * Types scripted answers at the announcement prompt and compares the news file, LOGNOW.TXT, with
 * the exact text expected. The fixture's Announce queues the keys, runs the prompt and returns the
 * news. Keys the prompt did not take stay in the console, which lets a test show where the reading
 * stopped.
 */
#include "dream/announcement.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/file_ops.h"
#include "support/test_door.h"

namespace {

const std::string kSeparator = "`.                                `2-`0=`2-`0=`2-`0=`2-";

class AnnouncementTest : public ::testing::Test {
 protected:
  std::string News() const {
    const std::string path = t.Path("LOGNOW.TXT");
    return dozey::StatFile(path) == dozey::FileState::Missing ? "<none>"
                                                               : dozey::ReadWholeFile(path);
  }
  std::string Announce(std::string_view keys) {
    t.console->Type(keys);
    dozey::MakeAnnouncement(t.door);
    t.door.term.Flush();
    return News();
  }

  TestDoor t;
};

TEST_F(AnnouncementTest, AnnouncementsWriteWhatWasTypedUpToTheBlankLine) {
  struct Case {
    std::string keys, news;
  };
  // A blank first line brings in the stock sentence. In the last case the second Enter in a row
  // ends the text, so "Never asked" is not written, and the colour code typed inside "ye" is
  // stored as it came.
  for (const Case& c : {
           Case{"n", "<none>"},
           Case{"Y\r", "Ann announces...\r\n  `2Forgot what he was going to say!\r\n" +
                           kSeparator + "\r\n"},
           Case{"yHear `0ye!\rTwo\r\rNever asked\r",
                "Ann announces...\r\n  Hear `0ye!\r\n  Two\r\n" + kSeparator + "\r\n"},
       }) {
    // The cases share one door and directory, so the news of the case before has to go first.
    std::filesystem::remove(t.Path("LOGNOW.TXT"));
    EXPECT_EQ(Announce(c.keys), c.news) << c.keys;
  }
}

TEST_F(AnnouncementTest, TwentyFullLinesAreAllWrittenAndNoMoreAsked) {
  const std::string line(66, 'a');  // the 66th character cannot be typed
  std::string keys = "Y";
  // One line more than the limit of twenty, and each one character longer than the 65 that are
  // kept.
  for (int i = 0; i < 21; ++i) keys += line + "\r";
  Announce(keys);
  std::string expected = "Ann announces...\r\n";
  for (int i = 0; i < 20; ++i) expected += "  " + std::string(65, 'a') + "\r\n";
  EXPECT_EQ(News(), expected + kSeparator + "\r\n");
  EXPECT_EQ(t.console->ReadKey(), "a");  // the 21st line was never asked for
}

TEST_F(AnnouncementTest, ATimeOutEndsTheTextWithWhatCameBefore) {
  t.console->Type("YFirst\rhalf a li");
  // The pause falls in the middle of a line: "half a li" is dropped, since only a line finished
  // with Enter counts.
  t.console->PauseFor(181);
  t.console->Type("ne\r");
  dozey::MakeAnnouncement(t.door);
  EXPECT_EQ(News(), "Ann announces...\r\n  First\r\n" + kSeparator + "\r\n");
}

TEST_F(AnnouncementTest, TheQuestionScreen) {
  Announce("N");
  const Screen screen = t.LocalScreen();
  EXPECT_EQ(screen.Row(5), "Are you sure you want to announce something?");
  EXPECT_EQ(screen.Row(6), "It will appear to EVERYONE in the daily news.");
  EXPECT_EQ(screen.Row(8), "Make announcement (Y/N)?");
}

}  // namespace
