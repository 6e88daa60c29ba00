#include "run/return_to_host.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "dream/dream_test_kit.h"
#include "platform/files.h"
#include "run/dream_self.h"

namespace {

using Steps = std::vector<std::vector<std::string>>;

dozey::DreamSelf AnnsDream() {
  dozey::DreamSelf self;
  self.StartNewDay();
  self.TransferGold = 250;
  self.HitPoints = 23;
  self.Experience = 12;
  self.Charm = 1;
  self.SkillRaises = 2;
  return self;
}

TEST(CreditSteps, WorkedExampleGivesSevenLinesInFiveSteps) {
  EXPECT_EQ(dozey::CreditSteps(AnnsDream(), "Ann Lee"),
            (Steps{{"Ann Lee has transfered 250 gold to your account.", "`b250"},
                   {"`;3"},
                   {"`E7"},
                   {"`}1"},
                   {"`S", "`S"}}));
}

TEST(CreditSteps, OnlyWhatLiesAboveTheStartingValuesIsCredited) {
  struct Case {
    const char* name;
    void (*change)(dozey::DreamSelf&);
    Steps steps;
  };
  const Case cases[] = {
      {"new day", [](dozey::DreamSelf&) {}, {}},
      {"hit points 20", [](dozey::DreamSelf& s) { s.HitPoints = 20; }, {}},
      {"hit points 21", [](dozey::DreamSelf& s) { s.HitPoints = 21; }, {{"`;1"}}},
      {"experience 5", [](dozey::DreamSelf& s) { s.Experience = 5; }, {}},
      {"experience 6", [](dozey::DreamSelf& s) { s.Experience = 6; }, {{"`E1"}}},
      {"charm lost", [](dozey::DreamSelf& s) { s.Charm = -2; }, {}},
      {"gold sent away", [](dozey::DreamSelf& s) { s.TransferGold = -5; }, {}},
      {"most gold",
       [](dozey::DreamSelf& s) { s.TransferGold = 32767; },
       {{"Ann Lee has transfered 32767 gold to your account.", "`b32767"}}},
      {"one raise", [](dozey::DreamSelf& s) { s.SkillRaises = 1; }, {{"`S"}}},
  };
  for (const Case& c : cases) {
    dozey::DreamSelf self;
    self.StartNewDay();
    c.change(self);
    EXPECT_EQ(dozey::CreditSteps(self, "Ann Lee"), c.steps) << c.name;
  }
  EXPECT_EQ(dozey::CreditSteps(dozey::DreamSelf{}, "Ann Lee"), Steps{}) << "refused visit";
}

class ReturnToHostTest : public ::testing::Test {
 protected:
  explicit ReturnToHostTest(TestDoor::Line line = TestDoor::Line::Local) : t(line) {
    MeetAnn(t);
  }

  bool Return() {
    return t.RunToExit([](dozey::Door& door) { dozey::ReturnToHost(door); });
  }

  std::string Mail() const { return t.Path("MAIL7.DAT"); }
  std::string Stamps() const { return t.Path("DOZEY.DTE"); }

  TestDoor t;
};

TEST_F(ReturnToHostTest, SaysGoodbyeCreditsStampsAndEnds) {
  dozey::AppendToFile(Mail(), "older mail\r\n");
  dozey::WriteRecord32(Stamps(), 3, 111);
  t.door.self = AnnsDream();

  EXPECT_TRUE(Return());

  Screen farewell;
  ShowPage(farewell, t.console->output, 0);
  EXPECT_EQ(farewell.Text(1, 38, 5), "DOZEY");
  EXPECT_EQ(farewell.Row(5), "Escorting you back to Other Places on Dreamland BBS");
  EXPECT_EQ(ColourOfRun(farewell, 5, 1, 51), 2);

  EXPECT_EQ(dozey::ReadWholeFile(Mail()),
            "older mail\r\n"
            "Ann Lee has transfered 250 gold to your account.\r\n"
            "`b250\r\n`;3\r\n`E7\r\n`}1\r\n`S\r\n`S\r\n");
  // 22 December 2026 is day 46378 counted from 30 December 1899.
  EXPECT_EQ(dozey::ReadRecord32(Stamps(), 8), 46378);
  EXPECT_EQ(dozey::ReadRecord32(Stamps(), 3), 111);
  EXPECT_EQ(dozey::StatFile(t.Path("MAIL7.DAX")), dozey::FileState::Missing);
  EXPECT_EQ(dozey::StatFile(t.Path("DOZEY.DTX")), dozey::FileState::Missing);

  // The screen is left clear, in plain grey.
  const std::string& bytes = t.console->output;
  const std::string ending = "\x1b[2J\x1b[0m";
  ASSERT_GE(bytes.size(), ending.size());
  EXPECT_EQ(bytes.substr(bytes.size() - ending.size()), ending);
}

TEST_F(ReturnToHostTest, NothingGainedLeavesTheMailFileAloneButStampsTheDay) {
  dozey::DreamSelf new_day;
  new_day.StartNewDay();
  for (const dozey::DreamSelf& self : {new_day, dozey::DreamSelf{}}) {
    TestDoor door;
    MeetAnn(door);
    door.door.self = self;
    EXPECT_TRUE(door.RunToExit([](dozey::Door& d) { dozey::ReturnToHost(d); }));
    EXPECT_EQ(dozey::StatFile(door.Path("MAIL7.DAT")), dozey::FileState::Missing);
    EXPECT_EQ(dozey::ReadRecord32(door.Path("DOZEY.DTE"), 8), 46378);
  }
}

TEST_F(ReturnToHostTest, AVisitThatEndsPastMidnightStampsTheNewDay) {
  t.clock.Advance(24 * 3600 - 36000 - 1);  // 23:59:59; the farewell lasts three seconds
  EXPECT_TRUE(Return());
  EXPECT_EQ(dozey::ReadRecord32(Stamps(), 8), 46379);
}

TEST_F(ReturnToHostTest, ADateTheStampCannotHoldCreditsNothing) {
  // Credits without the stamp would be handed over again by the next visit the same day.
  t.clock.SetDate("01-01-2079");
  t.door.self = AnnsDream();
  EXPECT_THROW(Return(), std::out_of_range);
  EXPECT_EQ(dozey::StatFile(Mail()), dozey::FileState::Missing);
  EXPECT_EQ(dozey::StatFile(Stamps()), dozey::FileState::Missing);
}

class ReturnToHostOnTheLineTest : public ReturnToHostTest {
 protected:
  ReturnToHostOnTheLineTest() : ReturnToHostTest(TestDoor::Line::Remote) {}
};

TEST_F(ReturnToHostOnTheLineTest, HangingUpDuringTheFarewellWritesNothing) {
  const std::string farewell = "Escorting you back to Other Places on Dreamland BBS";
  long farewell_sent = 0;
  {
    TestDoor whole(TestDoor::Line::Remote);
    MeetAnn(whole);
    whole.RunToExit([](dozey::Door& door) { dozey::ReturnToHost(door); });
    const std::string& sent = whole.links.link.sent;
    ASSERT_NE(sent.find(farewell), std::string::npos);
    farewell_sent = static_cast<long>(sent.find(farewell) + farewell.size());
  }
  t.door.self = AnnsDream();
  // The caller gets the whole farewell and hangs up while it stands on the screen.
  t.links.link.drop_carrier_after_sent = farewell_sent;

  EXPECT_TRUE(Return());

  EXPECT_EQ(t.CallerScreen().Row(5), farewell);
  EXPECT_EQ(dozey::StatFile(Mail()), dozey::FileState::Missing);
  EXPECT_EQ(dozey::StatFile(Stamps()), dozey::FileState::Missing);
}

}  // namespace
