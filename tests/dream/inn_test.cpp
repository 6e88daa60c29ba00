/*
 * Plays the inn and the scenes opened from it on scripted keys, then checks the screens they drew
 * and what became of the character. Play feeds the keys, runs one scene and fails if a key is left
 * over; Page then rebuilds a screen from the console's output for comparison by row, text and
 * colour. A FieldsOf copy taken before a scene shows whether it changed the character. The test of
 * a room that is paid for runs under RunToExit instead, because that scene ends the visit, which
 * Play treats as a failure.
 */
#include "dream/inn.h"

#include <gtest/gtest.h>

#include "dream/daily_news.h"
#include "dream/scene_test_kit.h"
#include "platform/files/file_ops.h"

namespace {

using InnTest = SceneTest;

// The table check and the status line on row 25 go together, so a page passes only if both were
// drawn.
void ExpectInnAndStatus(const Screen& s) {
  ExpectInn(s);
  EXPECT_EQ(s.Row(25), kAnnsStatusLine);
}

TEST_F(InnTest, TheInnAsItsTableThenBackToTown) {
  const auto before = FieldsOf(t.door.self);
  Play(dozey::Inn, "xr");  // x is not on the menu
  // A single page means that the unknown key x did not make the inn draw itself again before r
  // left it.
  ASSERT_EQ(Pages(), 1);
  ExpectInnAndStatus(Page(0));
  EXPECT_EQ(FieldsOf(t.door.self), before);
}

TEST_F(InnTest, EveryOtherSceneComesBackToTheInnDrawnWhole) {
  // Patrons, news, bartender, stats, an announcement declined: each a screen, then the inn.
  const auto before = FieldsOf(t.door.self);
  // Each letter opens a scene and the key after it closes that scene: a space or Enter for the
  // first four, n for the announcement's question. Five scenes and five returns after the first
  // inn make 1 + 5 * 2 = 11 pages, with the scenes on the odd ones.
  Play(dozey::Inn, "c d\rt v m" "n" "R");
  ASSERT_EQ(Pages(), 11);
  const std::string inn = Page(0).Dump();
  ExpectInnAndStatus(Page(0));
  for (int page = 2; page <= 10; page += 2) EXPECT_EQ(Page(page).Dump(), inn) << "page " << page;
  EXPECT_EQ(Page(1).Row(8), "Or...  perhaps that's the other way around...");
  EXPECT_EQ(Page(3).Row(8), "reading it....");
  EXPECT_EQ(Page(5).Row(1), "Saga of the Grey Wyrm -    Bartender");
  EXPECT_EQ(Page(7).Row(1), "Ann Lee's stats...");
  EXPECT_EQ(Page(9).Row(8), "Make announcement (Y/N)?");
  EXPECT_EQ(FieldsOf(t.door.self), before);
}

TEST_F(InnTest, ThePatronsWillNotTalk) {
  Play(dozey::ConversePatrons, "\r");
  const Screen s = Page(0);
  EXPECT_EQ(s.Text(1, 38, 5), "DOZEY");
  ExpectPieces(s, {{5, 1, "You look around the crowded room....  and it immediately becomes", 2},
                   {6, 1, "obvious that there's no one here you'd wish to speak to....", 2},
                   {8, 1, "Or...  perhaps that's the other way around...", 2},
                   {11, 1, "<MORE>", 2}});
  // ExpectPieces looks only at the places it is given, so the rows between the texts are checked
  // for stray output here.
  for (int row : {4, 7, 9, 10}) EXPECT_EQ(s.Row(row), "") << "row " << row;
}

TEST_F(InnTest, TheDailyNewsHasNoNewsAndWantsAnyKey) {
  // Backspace stands for "any key": Play would report it as left over if the scene passed it by.
  Play(dozey::DailyNews, "\b");
  const Screen s = Page(0);
  EXPECT_EQ(s.Text(1, 38, 5), "DOZEY");
  ExpectPieces(s, {{5, 1, "Hmmmm.....  your dream deepens.... visions abound.....", 2},
                   {7, 1, "You find yourself more interested in making news than", 2},
                   {8, 1, "reading it....", 2},
                   {11, 1, "Press any key, ", 2},
                   {11, 16, "Ann", 10}});
  // The prompt fills columns 1 to 15, its last blank included, so the name in its own colour
  // starts at column 16.
  EXPECT_EQ(s.Row(11), "Press any key, Ann");
  for (int row : {4, 6, 9, 10, 12}) EXPECT_EQ(s.Row(row), "") << "row " << row;
}

TEST_F(InnTest, TheBartenderHasNeverHeardOfYou) {
  Play(dozey::TalkToBartender, "q");
  const Screen s = Page(0);
  ExpectPieces(s, {{1, 1, "Saga of the Grey Wyrm -", 15},
                   {1, 28, "Bartender", 2},
                   {2, 1, kSceneRule, 1},
                   {5, 1, "You find the bartender, and ask him if he will talk", 2},
                   {6, 1, "privately with you.", 2},
                   {8, 1, "\"I don't recall ever hearing the name Ann", 5},
                   {9, 1, "before!  Get outta my face!\"", 5},
                   {12, 1, "<MORE>", 2}});
  EXPECT_EQ(s.Row(2), kSceneRule);
  EXPECT_EQ(s.Row(8), "\"I don't recall ever hearing the name Ann");
  EXPECT_EQ(s.Row(25), kAnnsStatusLine);
}

TEST_F(InnTest, ARoomIsRefusedForFortyNineGold) {
  // The room refused for want of one gold piece: the bartender's scorn, nothing changes.
  t.door.self.Gold = 49;
  // Taken after the gold is set, so the comparison at the end expects 49 gold still in hand.
  const auto before = FieldsOf(t.door.self);
  // Y accepts the price and the space answers the <MORE> under the refusal.
  Play(dozey::GetRoom, "Y ");
  // The refusal is written below the question on the same screen, so no second page may appear.
  ASSERT_EQ(Pages(), 1);
  const Screen s = Page(0);
  EXPECT_EQ(s.Text(1, 38, 5), "DOZEY");
  ExpectPieces(s, {{5, 1, "The bartender approaches you at the mention of a room.", 2},
                   {7, 1, "\"You want a room, eh?  That'll be 50 gold!\"", 5},
                   {9, 1, "Do you agree?", 2},
                   {15, 1, "\"Hey!  You stupid fool!  You don't have that much gold!\"", 4},
                   {17, 1, "<MORE>", 2}});
  EXPECT_EQ(FieldsOf(t.door.self), before);
}

TEST_F(InnTest, NoRoomWantedChangesNothing) {
  const auto before = FieldsOf(t.door.self);
  Play(dozey::GetRoom, "n");
  ASSERT_EQ(Pages(), 1);
  // Row 15 is where the refusal for want of gold would stand; it stays blank when the offer is
  // declined.
  EXPECT_EQ(Page(0).Row(15), "");
  EXPECT_EQ(FieldsOf(t.door.self), before);
}

TEST_F(InnTest, ARoomForFiftyGoldEndsTheDreamHealedAndTougher) {
  dozey::DreamSelf& self = t.door.self;
  self.Gold = 50;
  self.HitPoints = 7;
  // At the inn g asks for a room, y agrees to the price and Enter answers the <MORE> of the night.
  t.console->Type("gy\r");
  EXPECT_TRUE(t.RunToExit([](dozey::Door& door) {
    // Inn only names the next place, so the farewell has to be run here, as the caller's part, for
    // the visit to end.
    if (dozey::Inn(door) == dozey::Place::ReturnToHost) dozey::ReturnToHost(door);
  }))
      << "a room taken never comes back to the inn";
  EXPECT_EQ(self.Gold, 0);
  // A new day starts with 20 of 20 hit points. The night raises the maximum by one and then fills
  // up to the new maximum, so 7 becomes 21 and not 20.
  EXPECT_EQ(self.MaxHitPoints, 21);
  EXPECT_EQ(self.HitPoints, 21);
  // The whole file is compared, so an extra line or a different line ending fails as well.
  EXPECT_EQ(dozey::ReadWholeFile(t.Path("MAIL7.DAT")), "`;1\r\n");

  // The inn, the offer, the night, the farewell.
  ASSERT_GE(Pages(), 4);
  EXPECT_EQ(Page(1).Row(9), "Do you agree?");
  const Screen night = Page(2);
  EXPECT_EQ(night.Text(1, 38, 5), "DOZEY");
  ExpectPieces(night, {{5, 1, "You are escorted to a small but cosy room in the Inn.", 2},
                       {6, 1, "You relax on the soft bed, and soon fall asleep, still", 2},
                       {7, 1, "wearing your armor.", 2},
                       {10, 1, "RETURNING TO THE MUNDANE WORLD...", 2},
                       {14, 1, "<MORE>", 2}});
  for (int row : {4, 8, 9, 11, 12, 13}) EXPECT_EQ(night.Row(row), "") << "row " << row;
  EXPECT_EQ(Page(3).Row(5), "Escorting you back to Other Places on Dreamland BBS");
}

}  // namespace
