/*
 * Plays the bard's scene with scripted keys and random draws, then checks the screen and the
 * player's fields. One draw chooses the gift: below 0.5 the hit points are filled, from 0.5 up the
 * gold in the bank is doubled. SongHeard then bars a second song in the same dream, so the table
 * of gifts needs a new Scene for each case.
 */
#include "dream/bard.h"

#include <gtest/gtest.h>

#include "dream/scene_test_kit.h"

namespace {

using BardTest = SceneTest;

void ExpectBardAndStatus(const Screen& s) {
  ExpectBardAsking(s);
  EXPECT_EQ(s.Row(25), kAnnsStatusLine);
}

TEST_F(BardTest, ReturningToTheBarHearsNothing) {
  const auto before = FieldsOf(t.door.self);
  // The "z" is passed over and "r" goes back, with no draw scripted because none is needed.
  Play(dozey::HearBard, "zr");
  ASSERT_EQ(Pages(), 1);
  ExpectBardAndStatus(Page(0));
  EXPECT_EQ(Page(0).Row(13), "");
  EXPECT_EQ(FieldsOf(t.door.self), before);
}

TEST_F(BardTest, TheSongAndItsGift) {
  t.random.Add(0.49);  // the first of the two gifts
  // The "a" asks for the song and the space answers <MORE>.
  Play(dozey::HearBard, "a ");
  ASSERT_EQ(Pages(), 1) << "he sings on the same screen";
  const Screen s = Page(0);
  ExpectBardAndStatus(s);
  ExpectPieces(
      s, {{13, 1, "(Milo Quill clears his throat)", 15},
          {15, 1, "...\"This is the story, of a bard\"...", 2},
          {16, 1, "...\"Stabbed in the hand, with a shard\"...", 2},
          {17, 1, "...\"They said he'd never play, but they would rue the day\"...", 2},
          {18, 1, "...\"He practiced all the time, becoming good before long\"...", 2},
          {19, 1, "...\"Quill got his revenge, by proving them wrong\"...", 2},
          {21, 1, "YOUR HITPOINTS ARE MAXED OUT!", 13},
          {23, 1, "<MORE>", 2}});
  // ExpectPieces looks only at the places it is given, so the rows between them are checked to be
  // blank here.
  for (int row : {12, 14, 20, 22, 24}) EXPECT_EQ(s.Row(row), "") << "row " << row;
  EXPECT_EQ(s.Row(19), "...\"Quill got his revenge, by proving them wrong\"...");
  EXPECT_EQ(t.door.self.SongHeard, 1);
}

TEST(BardGifts, HitPointsToAtLeastTwentyFiveOrTheBankDoubled) {
  struct Case {
    const char* name;
    double draw;
    int max_hit_points, hit_points, bank_gold;
    int max_after, hit_after, bank_after;
    const char* line;
  };
  const char* kMaxed = "YOUR HITPOINTS ARE MAXED OUT!";
  const char* kMagic = "SOMEWHERE, MAGIC HAS HAPPENED!";
  // A maximum below 25 rises to 25 and a higher one stays, then the hit points are filled to it:
  // 21 of 21 becomes 25 of 25, and 12 of 30 becomes 30 of 30. Doubling turns 400 into 800, while
  // 20000 would give 40000 and stops at 32767, the most a 16-bit field holds.
  const Case cases[] = {
      {"maximum 21", 0.0, 21, 21, 100, 25, 25, 100, kMaxed},
      {"maximum 30 with 12", 0.3, 30, 12, 100, 30, 30, 100, kMaxed},
      {"maximum 25 with 1", 0.4999, 25, 1, 0, 25, 25, 0, kMaxed},
      {"magic on 0", 0.5, 20, 20, 0, 20, 20, 0, kMagic},
      {"magic on 400", 0.99, 20, 9, 400, 20, 9, 800, kMagic},
      {"magic stops at the top", 0.75, 20, 20, 20000, 20, 20, 32767, kMagic},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene one;
    dozey::DreamSelf& self = one.t.door.self;
    self.MaxHitPoints = static_cast<std::int16_t>(c.max_hit_points);
    self.HitPoints = static_cast<std::int16_t>(c.hit_points);
    self.BankGold = static_cast<std::int16_t>(c.bank_gold);
    // Copied after the starting values are set, so a change to any field not named below fails the
    // comparison.
    dozey::DreamSelf expected = self;
    expected.MaxHitPoints = static_cast<std::int16_t>(c.max_after);
    expected.HitPoints = static_cast<std::int16_t>(c.hit_after);
    expected.BankGold = static_cast<std::int16_t>(c.bank_after);
    expected.SongHeard = 1;
    one.t.random.Add(c.draw);
    one.Play(dozey::HearBard, "A\r");
    EXPECT_EQ(FieldsOf(self), FieldsOf(expected));
    const Screen s = one.Page(0);
    EXPECT_EQ(s.Row(21), c.line);
    EXPECT_EQ(s.Colour(21, 1), 13);
  }
}

TEST_F(BardTest, TheGiftsColourComesBeforeItsRow) {
  t.random.Add(0.5);
  Play(dozey::HearBard, "A ");
  // Checked in the bytes, since the finished screen looks the same whichever of colour and cursor
  // move is sent first.
  EXPECT_NE(t.console->output.find("\x1b[0;1;35;40m\x1b[21;1HSOMEWHERE, MAGIC HAS HAPPENED!"),
            std::string::npos);
}

TEST_F(BardTest, OneSongADream) {
  t.random.Add(0.5);
  Play(dozey::HearBard, "A ");
  const auto after_song = FieldsOf(t.door.self);
  Play(dozey::HearBard, "a ");  // no draw is scripted: none may be taken
  // The console's output runs on over both plays, so the refusal is page 1.
  ASSERT_EQ(Pages(), 2);
  const Screen s = Page(1);
  ExpectBardAndStatus(s);
  ExpectPieces(s, {{15, 1, "\"I'm sorry, but my throat is too dry.  Perhaps tomorrow\"", 2},
                   {18, 1, "<MORE>", 2}});
  for (int row : {12, 13, 14, 16, 17, 19, 21}) EXPECT_EQ(s.Row(row), "") << "row " << row;
  EXPECT_EQ(FieldsOf(t.door.self), after_song);
}

}  // namespace
