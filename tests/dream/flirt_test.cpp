/*
 * Plays the barmaid's menu and checks what an advance costs or earns. The flirt is spent once the
 * menu has been shown, even for a player who backs out, and a second visit meets only a refusal.
 * The outcome follows from charm alone, so no draws are scripted, and the ladder test starts a new
 * Scene for each try because a dream allows just one.
 */
#include "dream/flirt.h"

#include <gtest/gtest.h>

#include <utility>

#include "dream/scene_test_kit.h"

namespace {

using FlirtTest = SceneTest;

TEST_F(FlirtTest, TheMenuThenTheFlirtIsSpentBeforeTheKey) {
  // The copy differs from the player in FlirtDone alone: choosing "n" must change nothing else.
  dozey::DreamSelf spent = t.door.self;
  spent.FlirtDone = 1;
  Play(dozey::FlirtBarmaid, "n");
  ASSERT_EQ(Pages(), 1) << "never mind goes straight back";
  const Screen s = Page(0);
  ExpectFlirtMenu(s);

  EXPECT_EQ(FieldsOf(t.door.self), FieldsOf(spent));

  Play(dozey::FlirtBarmaid, "w");  // not read as a flirt: any key ends the refusal
  ASSERT_EQ(Pages(), 2);
  const Screen refusal = Page(1);
  EXPECT_EQ(refusal.Text(1, 38, 5), "DOZEY");
  ExpectPieces(refusal, {{4, 1, "You feel you had better not go too fast....", 2},
                         {7, 1, "<MORE>", 2}});
  EXPECT_EQ(refusal.Row(8), "");
  EXPECT_EQ(FieldsOf(t.door.self), FieldsOf(spent));
}

struct Flirt {
  int charm;
  char key;
  bool wins;
};

TEST(FlirtLadder, CharmDecidesEachAdvanceAndTheBoldestAlwaysFail) {
  // W needs a charm of 1, K of 2 and P of 3, and the rows stand on both sides of each step: K
  // fails at 1 and wins at 2. S, G, C and M fail at 0 and still at 99. Small and capital letters
  // are mixed because the menu takes either.
  const Flirt flirts[] = {
      {0, 'W', false}, {0, 'k', false}, {0, 'P', false}, {0, 's', false}, {0, 'G', false},
      {0, 'C', false}, {0, 'M', false}, {1, 'w', true},  {1, 'K', false}, {2, 'K', true},
      {2, 'p', false}, {3, 'P', true},  {3, 'W', true},  {99, 'S', false}, {99, 'g', false},
      {99, 'c', false}, {99, 'm', false},
  };
  struct Story {
    std::string success, reward, failure;
    int charm, experience;
  };
  // Gives the texts and rewards for a capital letter; the four boldest advances share the default,
  // which has a failure only.
  const auto story = [](char key) -> Story {
    switch (key) {
      case 'W':
        return {"You wink at Violet... she blushes prettily....",
                "You recieve 1 charm, and 500 experience!",
                "You wink at Violet... she becomes enraged....", 1, 500};
      case 'K':
        return {"You kiss Violet's hand, and she smiles prettily....",
                "You recieve 2 charm, and 1000 experience!",
                "You kiss at Violet's hand.... she pulls it away....", 2, 1000};
      case 'P':
        return {"You peck Violet on the lips... she kisses you back....",
                "You recieve 3 charm, and 1500 experience!",
                "You peck Violet on the lips.... she slaps your face....", 3, 1500};
      default:
        return {"", "", "You approach Violet....  she becomes enraged....", 0, 0};
    }
  };

  for (const Flirt& f : flirts) {
    const char key = static_cast<char>(std::toupper(f.key));
    SCOPED_TRACE(std::string(1, f.key) + " with charm " + std::to_string(f.charm));
    Scene one;
    dozey::DreamSelf& self = one.t.door.self;
    self.Charm = static_cast<std::int16_t>(f.charm);
    // Starting from 20 makes the drop to 1 visible in the fields after a failure.
    self.HitPoints = 20;  // at its maximum
    dozey::DreamSelf expected = self;
    // The first key is the advance, typed in the case under test, and the space answers <MORE>.
    one.Play(dozey::FlirtBarmaid, std::string(1, f.key) + " ");
    ASSERT_EQ(one.Pages(), 2);

    const Story s = story(key);
    const Screen screen = one.Page(1);
    EXPECT_EQ(screen.Text(1, 38, 5), "DOZEY");
    // The wink's outcome stands one row higher than the others', and the row it does not use must
    // stay blank.
    const int first_row = key == 'W' ? 3 : 4;
    const int other_row = key == 'W' ? 4 : 3;
    ExpectPieces(screen, {{first_row, 1, f.wins ? s.success : s.failure, 2},
                          {8, 1, "<MORE>", 2}});
    EXPECT_EQ(screen.Row(other_row), "");
    if (f.wins) {
      ExpectPieces(screen, {{5, 1, s.reward, 15}});
      // ExpectPieces has checked the place and colour; the whole row is compared as well, so
      // nothing may follow the text.
      EXPECT_EQ(screen.Row(5), s.reward);
      expected.Charm = static_cast<std::int16_t>(expected.Charm + s.charm);
      expected.Experience = static_cast<std::int16_t>(expected.Experience + s.experience);
    } else {
      ExpectPieces(screen, {{5, 1, "Your hitpoints drop to 1!", 4}});
      EXPECT_EQ(screen.Row(5), "Your hitpoints drop to 1!");
      expected.HitPoints = 1;  // the maximum left alone
    }
    expected.FlirtDone = 1;
    EXPECT_EQ(FieldsOf(self), FieldsOf(expected));
  }
}

// The outcome's second line: the cursor moves to it, then its colour is set.
TEST(FlirtBytes, TheSecondLineIsPlacedBeforeItsColour) {
  // The same wink on both sides of its step: a charm of 1 wins and 0 fails.
  for (const auto& [charm, line] : {std::pair{1, "\x1b[5;1H\x1b[0;1;37;40mYou recieve 1 charm"},
                                    std::pair{0, "\x1b[5;1H\x1b[0;31;40mYour hitpoints drop"}}) {
    Scene one;
    one.t.door.self.Charm = static_cast<std::int16_t>(charm);
    one.Play(dozey::FlirtBarmaid, "W ");
    EXPECT_NE(one.t.console->output.find(line), std::string::npos) << line;
  }
}

// A peck adds 3 charm and 1500 experience: 32766 + 3 and 32000 + 1500 would both pass 32767, the
// top of a 16-bit field, and must stop there.
TEST_F(FlirtTest, TheRewardStopsAtTheTopOfTheScale) {
  t.door.self.Charm = 32766;
  t.door.self.Experience = 32000;
  Play(dozey::FlirtBarmaid, "P ");
  EXPECT_EQ(t.door.self.Charm, 32767);
  EXPECT_EQ(t.door.self.Experience, 32767);
}

}  // namespace
