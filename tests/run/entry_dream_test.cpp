/*
 * Plays the opening dream on a fake console and checks the screen, where each key leads, and what
 * is left on disk. The fixture's Dream types the keys ahead, runs EntryDream until the run exits
 * and hands back the raw console bytes, which a Screen turns into rows and colours. One call plays
 * a whole visit, so a test has to set up the player and the directory before it.
 */
#include "run/entry_dream.h"

#include <gtest/gtest.h>

#include "dream/dream_test_kit.h"
#include "platform/files/file_ops.h"
#include "platform/files/record_file.h"

namespace {

class EntryDreamTest : public ::testing::Test {
 protected:
  EntryDreamTest() {
    MeetAnn(t);
    // Emptied so that a name found here after the run must have been set by the run itself.
    t.door.player.MailFile.clear();
    t.door.self.StartNewDay();
  }

  std::string Dream(std::string_view keys) {
    t.console->Type(keys);
    EXPECT_TRUE(t.RunToExit([](dozey::Door& door) { dozey::EntryDream(door); }));
    return t.console->output;
  }

  TestDoor t;
};

TEST_F(EntryDreamTest, TellsTheStoryAndOffersTheChoice) {
  const std::string bytes = Dream("g");
  Screen s;
  ShowPage(s, bytes, 0);
  EXPECT_EQ(s.Text(1, 38, 5), "DOZEY");
  EXPECT_EQ(s.Row(25), kAnnsStatusLine);

  struct Line {
    int row;
    std::string text;
    int colour;
  };
  for (const Line& l : {
           Line{5, "You wander aimlessly through the forest....", 2},
           Line{7, "The sky darkens....  ominous clouds develop....  lightning flashes....", 2},
           Line{9, "You're struck by lightning!!!", 12},
           Line{11, "As you slip into unconsciousness, you begin to dream.....", 2},
           Line{15, "Now, you must decide....", 2},
           Line{17, "Is this a game...  is it real...  who are you really...", 2},
       }) {
    EXPECT_EQ(s.Row(l.row), l.text) << "row " << l.row;
    EXPECT_EQ(ColourOfRun(s, l.row, 1, static_cast<int>(l.text.size())), l.colour)
        << "row " << l.row;
  }
  for (int row : {3, 4, 6, 8, 10, 12, 14, 16, 18, 21}) EXPECT_EQ(s.Row(row), "") << row;

  EXPECT_EQ(s.Row(13), "Something about Ann Lee!");
  // The name splits the sentence: 16 columns up to it in colour 2, the seven of "Ann Lee" from
  // column 17 in colour 10, and the exclamation mark at column 24 in colour 2 again.
  EXPECT_EQ(ColourOfRun(s, 13, 1, 16), 2);
  EXPECT_EQ(ColourOfRun(s, 13, 17, 7), 10);
  EXPECT_EQ(s.Colour(13, 24), 2);

  EXPECT_EQ(s.Row(19), "    (E)nter the realm");
  EXPECT_EQ(s.Row(20), "    (G)et out of here!");
  for (int row : {19, 20}) {
    EXPECT_EQ(s.Colour(row, 5), 2);
    EXPECT_EQ(s.Colour(row, 6), 10);
    EXPECT_EQ(ColourOfRun(s, row, 7, 15), 2);
  }
  // The second bracket is drawn in the colour the first choice left, without a colour of its own.
  EXPECT_NE(bytes.find(")nter the realm\x1b[20;5H(\x1b[20;6H\x1b[0;1;32;40mG"), std::string::npos);
  EXPECT_EQ(s.Row(22), "Whatever do you do, Ann");
  EXPECT_EQ(ColourOfRun(s, 22, 1, 20), 2);
  EXPECT_EQ(ColourOfRun(s, 22, 21, 3), 10);

  // Half a second and five seconds of the story, then the farewell's three.
  EXPECT_NEAR(t.clock.waited, (9 + 5 * 18 + 54) / dozey::kTicksPerSecond, 0.01);
}

TEST_F(EntryDreamTest, EntersTheRealmOrGetsOutInEitherCase) {
  struct Case {
    std::string keys;
    bool to_square;
  };
  for (const Case& c : {Case{"e", true}, Case{"E", true}, Case{"g", false}, Case{"G", false},
                        Case{"xQ\r g", false}}) {
    SCOPED_TRACE(c.keys);
    TestDoor door;
    MeetAnn(door);
    door.door.self.StartNewDay();
    // Entering leads on to a prompt that takes Q to leave, so those cases type it too. That path
    // shows one page more, 4 against 3.
    door.console->Type(c.keys + (c.to_square ? "Q" : ""));
    EXPECT_TRUE(door.RunToExit([](dozey::Door& d) { dozey::EntryDream(d); }));
    const std::string& bytes = door.console->output;
    ASSERT_EQ(PageCount(bytes), c.to_square ? 4 : 3);
    Screen next;
    ShowPage(next, bytes, 1);
    EXPECT_EQ(next.Row(6) == "Somehow, this seems all too familiar.....", c.to_square);
    EXPECT_EQ(next.Row(5) == "Escorting you back to Other Places on Dreamland BBS",
              !c.to_square);
  }
}

TEST_F(EntryDreamTest, GettingOutStampsTheDayAndLeavesTheMailAlone) {
  Dream("G");
  EXPECT_EQ(t.door.player.MailFile, t.Path("MAIL7.DAT"));
  EXPECT_EQ(dozey::StatFile(t.Path("MAIL7.DAT")), dozey::FileState::Missing);
  // 22 December 2026 is day 46378 counted from 30 December 1899.
  EXPECT_EQ(dozey::ReadRecord32(t.Path("DOZEY.DTE"), 8), 46378);
}

TEST_F(EntryDreamTest, MailFileIsNamedForThePlayer) {
  t.door.player.PlayerNumber = 5;
  Dream("G");
  EXPECT_EQ(t.door.player.MailFile, t.Path("MAIL5.DAT"));
}

TEST_F(EntryDreamTest, MailFileTheHostWroteInLowerCaseIsTheOneCredited) {
  dozey::AppendToFile(t.Path("mail7.dat"), "from the host\r\n");
  // One point of charm gives the run something to credit; with no gain the mail file would stay as
  // it was and not show which name was used.
  t.door.self.Charm = 1;
  Dream("g");
  EXPECT_EQ(t.door.player.MailFile, t.Path("mail7.dat"));
  EXPECT_EQ(dozey::ReadWholeFile(t.Path("mail7.dat")), "from the host\r\n`}1\r\n");
}

}  // namespace
