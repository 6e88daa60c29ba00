/*
 * Checks the forest's chance events and the messenger scene: their text and colours, the order of
 * their bytes and what they change in the player. Most tests call an event directly with scripted
 * keys and compare the player with a new day's values after adjusting the fields the event should
 * touch. The later ones start in the town square and let a scripted roll choose the event, which
 * shows that control returns to the right menu. Keys and draws are used up in order, so each
 * script has to match the event's own questions and waits.
 */
#include "dream/forest_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/door.h"
#include "dream/forest_test_kit.h"

namespace {

using dozey::Place;

// A row of an event's screen: its text and the colour of each stretch of it.
struct Line {
  int row;
  std::string text;
  std::vector<std::pair<int, int>> colours;  // (first column, colour), each to the next
};

// Checks the listed rows and no others, so a test that needs a row to be empty asks for that
// itself.
void ExpectLines(const Screen& s, const std::vector<Line>& lines) {
  for (const Line& line : lines) {
    SCOPED_TRACE("row " + std::to_string(line.row));
    EXPECT_EQ(s.Row(line.row), line.text);
    // Columns count from 1, so the end of the last stretch is the text's length plus 1. For a
    // 34-character row with stretches from 1, 24 and 30, the runs are 23, 6 and 5 cells long.
    const int end = static_cast<int>(line.text.size()) + 1;
    for (std::size_t i = 0; i < line.colours.size(); ++i) {
      const int from = line.colours[i].first;
      const int to = i + 1 < line.colours.size() ? line.colours[i + 1].first : end;
      EXPECT_EQ(ColourOfRun(s, line.row, from, to - from), line.colours[i].second)
          << "from column " << from;
    }
  }
}

class ForestEventTest : public ForestTest {
 protected:
  // The event on these keys; its screen, after it named the forest.
  Screen Meet(Place (*event)(dozey::Door&), std::string_view keys,
              std::initializer_list<double> draws = {}) {
    EXPECT_EQ(Play(event, keys, draws), Place::Forest);
    // A key left over would mean the event ended sooner than the script expects, for example
    // without waiting at <MORE>.
    EXPECT_TRUE(t.console->ReadKey().empty()) << "every key was read";
    // An event draws everything on one screen, the answer to its question included.
    EXPECT_EQ(PageCount(t.console->output), 1);
    return Page(0);
  }

  // What the event may change, against a new day's values.
  dozey::DreamSelf NewDay() const {
    // A new day begins with 500 gold, 1 gem, 5 forest fights and 20 of 20 hit points; the expected
    // values below are counted from these.
    dozey::DreamSelf self;
    self.StartNewDay();
    return self;
  }
};

TEST_F(ForestEventTest, EveryEventOpensWithTheSameFrame) {
  struct Case {
    Place (*event)(dozey::Door&);
    std::string keys;
  };
  // Each script takes the shortest way out: events with a question are declined, and the blank
  // answers the <MORE>.
  for (const Case& c : {Case{dozey::GemEvent, " "}, Case{dozey::GoldSackEvent, " "},
                        Case{dozey::OldManEvent, "n "}, Case{dozey::ThievesGuildEvent, "m "},
                        Case{dozey::OldHagEvent, "n "}}) {
    SCOPED_TRACE(c.keys);
    ForestDoor forest;
    forest.t.random.Add(0.5);  // the sack's gold
    EXPECT_EQ(forest.Play(c.event, c.keys), Place::Forest);
    const Screen s = forest.Page(0);
    for (int row : {1, 2, 5}) EXPECT_EQ(s.Row(row), "") << "row " << row;
    ExpectLines(s, {{3, "Event in the forest", {{1, 15}}}, {4, kShortRule, {{1, 10}}}});
    EXPECT_EQ(s.Row(25), kAnnsStatusLine);
    EXPECT_EQ(s.Colour(25, 1), 11);
  }
}

TEST_F(ForestEventTest, GemFound) {
  const Screen s = Meet(dozey::GemEvent, "x");
  ExpectLines(s, {{6, "Fortune smiles, and you find a Gem.", {{1, 2}}}, {8, "<MORE>", {{1, 2}}}});
  dozey::DreamSelf expected = NewDay();
  // The new day's one gem and the one found.
  expected.Gems = 2;
  EXPECT_EQ(FieldsOf(t.door.self), FieldsOf(expected));
}

TEST_F(ForestEventTest, SackOfGoldStopsAtTheTopOfThePurse) {
  // DrawOf gives the draw that comes out as 250 in a range of 1000. Added to the 500 in hand, this
  // makes 750.
  const Screen s = Meet(dozey::GoldSackEvent, "x", {DrawOf(250, 1000)});
  ExpectLines(s, {{6, "You find a sack with 250 gold in it!", {{1, 2}}}, {8, "<MORE>", {{1, 2}}}});
  dozey::DreamSelf expected = NewDay();
  expected.Gold = 750;
  EXPECT_EQ(FieldsOf(t.door.self), FieldsOf(expected));

  ForestDoor rich;
  // 32000 and 1000 would make 33000, so the purse stops at 32767. The screen still names the full
  // 1000 found.
  rich.t.door.self.Gold = 32000;
  rich.Play(dozey::GoldSackEvent, "x", {DrawOf(1000, 1000)});
  EXPECT_EQ(rich.Page(0).Row(6), "You find a sack with 1000 gold in it!");
  EXPECT_EQ(rich.t.door.self.Gold, 32767);
}

TEST_F(ForestEventTest, OnlyTheSackOfGoldDiscardsKeysTypedAhead) {
  for (const bool sack : {true, false}) {
    SCOPED_TRACE(sack ? "sack" : "gem");
    ForestDoor forest(TestDoor::Line::Remote);
    FakeLink& line = forest.t.links.link;
    // Purges made while the door was being set up are already in the count, so the difference is
    // taken from here.
    const int purged = line.purged;
    // Two keys are sent so that one is still waiting even if the other is taken as the answer to
    // <MORE>.
    line.Receive("zz");  // the caller's keys typed ahead
    forest.Play(sack ? dozey::GoldSackEvent : dozey::GemEvent, "x", {0.5});
    EXPECT_EQ(line.purged - purged, sack ? 1 : 0);
    // ReadByte gives -1 when nothing is waiting. That must hold after the sack, whose purge
    // dropped the keys, and not after the gem.
    EXPECT_EQ(line.ReadByte() == -1, sack);
    // The wait for a key follows the purge: the <MORE> was already on its way.
    EXPECT_NE(forest.t.CallerScreen().Row(8).find("<MORE>"), std::string::npos);
  }
}

TEST_F(ForestEventTest, OldManLedToTheInn) {
  // The x answers neither yes nor no and is passed over; y accepts and the blank ends the scene.
  const Screen s = Meet(dozey::OldManEvent, "xy ");
  ExpectLines(s, {
                     {6, "You come across an old man.  He seems confused and asks if", {{1, 2}}},
                     {7, "you would direct him to the Inn.  You know that if you do,", {{1, 2}}},
                     {8, "you will lose time for one fight today.", {{1, 2}}},
                     {10, "Do you take the old man?", {{1, 2}}},
                     {12, "You gladly take the old man to the Inn, he is pleased", {{1, 2}}},
                     {13, "with you and gives you 1,000 gold!", {{1, 2}, {24, 15}, {30, 2}}},
                     {15, "** CHARM GOES UP BY 1 **", {{1, 15}}},
                     {17, "<MORE>", {{1, 2}}},
                 });
  for (int row : {9, 11, 14, 16}) EXPECT_EQ(s.Row(row), "") << "row " << row;
  dozey::DreamSelf expected = NewDay();
  // The 1,000 gold is added to the day's 500, and the walk costs one of the five fights.
  expected.Gold = 1500;
  expected.ForestFights = 4;
  expected.Charm = 1;
  EXPECT_EQ(FieldsOf(t.door.self), FieldsOf(expected));
}

TEST_F(ForestEventTest, OldManSentAway) {
  // A capital N is accepted as well. Refusing costs nothing and gives nothing, so the player must
  // equal a new day's.
  const Screen s = Meet(dozey::OldManEvent, "N ");
  ExpectLines(s, {
                     {12, "\"I don't have time for you old man..Goodbye..\"", {{1, 2}}},
                     {13, "You tell him coldly.  The old man shakes his head sadly.", {{1, 2}}},
                     {16, "<MORE>", {{1, 2}}},
                 });
  EXPECT_EQ(s.Row(14), "");
  EXPECT_EQ(FieldsOf(t.door.self), FieldsOf(NewDay()));
}

TEST_F(ForestEventTest, ThievesGuildAsksAndTheAnswerCoversTheCommandLine) {
  // Before the answer: the offer and the menu, waiting at row 17.
  Play(dozey::ThievesGuildEvent, "m ");
  std::string question = t.console->output;
  // The answer is written over row 17, where the command line stood. Cutting the bytes at the
  // prompt's two blanks and line end shows the screen as it was while waiting for the key.
  question.resize(question.find("  \r\n"));  // up to the prompt
  Screen s;
  s.Feed(question);
  ExpectLines(s, {
                     {6, "You are innocently skipping through the forest, when you suddenly",
                      {{1, 10}}},
                     {7, "notice you are surrounded by a group of rogues.", {{1, 10}}},
                     {9, "\"Greetings.  We are members of the Master Thieves", {{1, 10}}},
                     {10, "Guild.  We know you are struggling to learn our ways.  We will",
                      {{1, 10}}},
                     {11, "give you a lesson for the price of one Gem.\"", {{1, 10}}},
                     {13, "    (G)ive them a hard earned Gem", {{5, 2}, {6, 10}, {7, 2}}},
                     {14, "    (S)pit in their faces", {{5, 2}, {6, 10}, {7, 2}}},
                     {15, "    (M)umble apologies and run", {{5, 2}, {6, 10}, {7, 2}}},
                     {17, "Your command, Ann", {{1, 2}, {15, 10}}},
                 });
  EXPECT_EQ(s.Row(8), "");
  EXPECT_EQ(s.Row(12), "");
}

TEST_F(ForestEventTest, ThievesGuildAnswers) {
  struct Case {
    std::string keys;
    std::int16_t gems;
    std::vector<Line> lines;
    std::int16_t gems_after, skill_raises;
  };
  // G with a gem trades it for one skill raise; without a gem nothing changes but the text.
  // Spitting and apologising leave the gem alone. In each case the first line of the answer starts
  // on row 17, replacing the command line, and <MORE> moves with the length of the text.
  const std::vector<Case> cases = {
      {"xg ", 1,
       {{17, "You nonchalantly flip them a sparkling gem. The Thieves look impressed.", {{1, 2}}},
        {19, "\"Nice rock. Alright...True to our word, we will instruct you.\"", {{1, 10}}},
        {21, "** YOUR CLASS SKILL IS RAISED BY ONE! **", {{1, 15}, {4, 10}, {38, 15}}},
        {23, "<MORE>", {{1, 2}}}},
       0, 1},
      {"G ", 0,
       {{17, "You fumble through your pockets and find you don't possess a Gem. You", {{1, 2}}},
        {18, "don't think it would be wise to try to pull one over on the Master", {{1, 2}}},
        {19, "Thieves Guild.  You have a reputation to worry about!", {{1, 2}}},
        {22, "<MORE>", {{1, 2}}}},
       0, 0},
      {"s ", 1,
       {{17, "You hawk a goodly size piece of phlegm into the leader's face.", {{1, 2}}},
        {19, "\"You have spirit boy!  Maybe next time!\"", {{1, 10}}},
        {20, "The man laughs.", {{1, 2}}},
        {22, "<MORE>", {{1, 2}}}},
       1, 0},
      {"M ", 1,
       {{17, "\"You are nothing but a coward! We will never let you join us!\"", {{1, 10}}},
        {20, "<MORE>", {{1, 2}}}},
       1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ForestDoor forest;
    forest.t.door.self.Gems = c.gems;
    EXPECT_EQ(forest.Play(dozey::ThievesGuildEvent, c.keys), Place::Forest);
    ExpectLines(forest.Page(0), c.lines);
    // Skill raises are counted in a field of their own, so the lesson shows up there and in the
    // gems and nowhere else in the comparison.
    dozey::DreamSelf expected = NewDay();
    expected.Gems = c.gems_after;
    expected.SkillRaises = c.skill_raises;
    EXPECT_EQ(FieldsOf(forest.t.door.self), FieldsOf(expected));
  }
}

TEST_F(ForestEventTest, OldHag) {
  // The hag's words are in colour 5 and the narration in colour 2, so the colour changes at the
  // quotation mark in column 34.
  const Line offer{6, "You come across an ugly old hag. \"Give me a gem.  You won't be sorry,",
                   {{1, 2}, {34, 5}}};
  const Line pet{7, "my pet!\" she screeches.", {{1, 5}, {9, 2}}};
  struct Case {
    std::string keys;
    std::int16_t gems, hit_points;
    std::vector<Line> lines;
    std::int16_t gems_after, hit_points_after, max_after;
  };
  // A gem raises the maximum from 20 to 21 and fills the hit points, so 7 becomes 21. Accepting
  // without a gem drops them to 1 and leaves the maximum. A count of -2 is treated as having none
  // and stays -2. The question on row 9 remains after a gem is given, but the other two answers
  // are written over it.
  const std::vector<Case> cases = {
      {"xy ", 1, 7,
       {offer, pet, {9, "Give her the gem?", {{1, 2}}},
        {11, "You give the old hag a gem, and feel much better!", {{1, 2}}},
        {13, "<MORE>", {{1, 2}}}},
       0, 21, 21},
      {"Y ", 0, 7,
       {offer, pet,
        {9, "\"You have no gems, fool\" the old woman screams at you.  She then",
         {{1, 5}, {25, 2}}},
        {10, "hits you in a sensitive spot with her cane, and you feel VERY weak.", {{1, 2}}},
        {13, "<MORE>", {{1, 2}}}},
       0, 1, 20},
      {"Y ", -2, 20,
       {{10, "hits you in a sensitive spot with her cane, and you feel VERY weak.", {{1, 2}}}},
       -2, 1, 20},
      {"n ", 1, 7,
       {offer, pet,
        {9, "\"Hurumph!\" the old woman grunts sourly as you leave.", {{1, 5}, {11, 2}}},
        {11, "<MORE>", {{1, 2}}}},
       1, 7, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys + " with " + std::to_string(c.gems) + " gems");
    ForestDoor forest;
    forest.t.door.self.Gems = c.gems;
    forest.t.door.self.HitPoints = c.hit_points;
    EXPECT_EQ(forest.Play(dozey::OldHagEvent, c.keys), Place::Forest);
    ExpectLines(forest.Page(0), c.lines);
    dozey::DreamSelf expected = NewDay();
    // All three fields are set in each case, so one that should stay as it was is checked as well.
    expected.Gems = c.gems_after;
    expected.HitPoints = c.hit_points_after;
    expected.MaxHitPoints = c.max_after;
    EXPECT_EQ(FieldsOf(forest.t.door.self), FieldsOf(expected));
  }
}

TEST_F(ForestEventTest, ColourAndPositionLeaveInTheOrderEachLineGivesThem) {
  struct Case {
    Place (*event)(dozey::Door&);
    std::string keys;
    std::int16_t gems;
    std::string bytes;
  };
  // Some lines set the colour and then move the cursor, others the reverse. The guild does both:
  // with no gem the colour comes first, with a gem the position. The screen looks the same either
  // way, so the fragments are searched for in the raw bytes. The two blanks and line end in some
  // of them are the end of the prompt, which ties the fragment to the answer.
  for (const Case& c : {
           Case{dozey::GemEvent, " ", 1,
                "\x1b[3;1H\x1b[0;1;37;40mEvent in the forest\x1b[4;1H\x1b[0;1;32;40m-=-=-=-=--"},
           Case{dozey::GemEvent, " ", 1, "\x1b[6;1H\x1b[0;32;40mFortune smiles"},
           // "In colour 2: at (6, 1) ..."
           Case{dozey::OldManEvent, "y ", 1,
                "-=-\x1b[0;32;40m\x1b[6;1HYou come across an old man."},
           Case{dozey::OldManEvent, "y ", 1,
                "gives you \x1b[0;1;37;40m1,000 \x1b[0;32;40mgold!"
                "\x1b[15;1H\x1b[0;1;37;40m** CHARM GOES UP BY 1 **\x1b[0;32;40m\x1b[17;1H<MORE>"},
           Case{dozey::ThievesGuildEvent, "g ", 0,
                "  \r\n\x1b[0;32;40m\x1b[17;1HYou fumble"},
           Case{dozey::ThievesGuildEvent, "g ", 1,
                "  \r\n\x1b[17;1H\x1b[0;32;40mYou nonchalantly"},
           Case{dozey::OldHagEvent, "y ", 0,
                "  \r\n\x1b[9;1H\x1b[0;35;40m\"You have no gems, fool\"\x1b[0;32;40m the old"},
       }) {
    SCOPED_TRACE(c.bytes);
    ForestDoor forest;
    forest.t.door.self.Gems = c.gems;
    forest.Play(c.event, c.keys);
    EXPECT_NE(forest.t.console->output.find(c.bytes), std::string::npos);
  }
}

// From the forest menu into each event and back to the forest menu, through the square's loop.
TEST_F(ForestEventTest, EachRollLeadsToItsEventAndBackToTheForest) {
  struct Case {
    int roll;
    std::string answer, first_line;
  };
  // Rolls 9 to 13 out of 13 each lead to one event. The answers decline where there is a question,
  // so the trip back is the same for all.
  for (const Case& c : {
           Case{9, "M ", "You are innocently skipping through the forest, when you suddenly"},
           Case{10, " ", "Fortune smiles, and you find a Gem."},
           Case{11, "N ", "You come across an old man.  He seems confused and asks if"},
           Case{12, "N ", "You come across an ugly old hag. \"Give me a gem.  You won't be sorry,"},
           Case{13, " ", "You find a sack with 500 gold in it!"},
       }) {
    SCOPED_TRACE(c.roll);
    ForestDoor forest;
    // F enters the forest and L looks for something there; R returns to the square and Q leaves.
    // The second draw is the amount in the sack, which roll 13 needs.
    forest.Visit("FL" + c.answer + "RQ", {DrawOf(c.roll, 13), DrawOf(500, 1000)});
    // Square, forest, event, forest and square make five pages, and the farewell adds two.
    ASSERT_EQ(PageCount(forest.t.console->output), 7);
    EXPECT_TRUE(IsForestMenu(forest.Page(1)));
    EXPECT_EQ(forest.Page(2).Row(6), c.first_line);
    EXPECT_TRUE(IsForestMenu(forest.Page(3)));
    EXPECT_TRUE(IsTownSquare(forest.Page(4)));
    // Meeting an event does not use up a fight by itself. The old man takes one when he is helped,
    // and here he is refused.
    EXPECT_EQ(forest.t.door.self.ForestFights, 5);
  }
}

TEST_F(ForestEventTest, TheOldManCanTakeTheLastForestFight) {
  t.door.self.ForestFights = 1;
  // Y agrees to help the old man and gives up the one fight left. The second L then finds none,
  // and a single draw is scripted because that search must not roll for an event.
  Visit("FLY " "L " "Q", {DrawOf(11, 13)});
  EXPECT_EQ(t.door.self.ForestFights, 0);
  ASSERT_EQ(PageCount(t.console->output), 8);
  // The forest menu drawn right after the event already shows 0 fights and the gold received.
  EXPECT_EQ(Page(3).Row(12), "HITPOINTS: (20 of 20)   FIGHTS:  0  Gold:  1500  Gems:  1");
  EXPECT_EQ(Page(4).Row(5), "You're a little too tired......");
  // Being too tired ends in the square and not in the forest menu, so Q can follow without an R.
  EXPECT_TRUE(IsTownSquare(Page(5)));
}

TEST(MessengerScene, StopsTheMailAndGoesBackToTheSquare) {
  ForestDoor visit;
  // W in the square meets the messenger, x answers his <MORE> and Q leaves. That makes three pages
  // and the farewell's two.
  visit.Visit("w" "x" "Q");
  ASSERT_EQ(PageCount(visit.t.console->output), 5);
  const Screen s = visit.Page(1);
  EXPECT_EQ(s.Text(1, 38, 5), "DOZEY");
  ExpectLines(s, {
                     {5, "You are stopped by a messenger on foot....", {{1, 15}}},
                     {7, "\"Sorry...  my horse isn't well today.", {{1, 2}}},
                     {8, "Perhaps I'll be able to take your message another time\"", {{1, 2}}},
                     {11, "<MORE>", {{1, 2}}},
                 });
  for (int row : {3, 4, 6, 9, 10}) EXPECT_EQ(s.Row(row), "") << "row " << row;
  EXPECT_EQ(s.Row(25), kAnnsStatusLine);
  EXPECT_TRUE(IsTownSquare(visit.Page(2)));
  // Trying to send a message costs nothing, so the player must still match a new day's values.
  dozey::DreamSelf expected;
  expected.StartNewDay();
  EXPECT_EQ(FieldsOf(visit.t.door.self), FieldsOf(expected));
}

}  // namespace
