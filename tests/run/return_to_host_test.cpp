/*
 * Checks how a finished visit hands its gains to the host: a farewell, then credits appended to
 * the player's mail file step by step, and a day stamp in a record file shared by the players.
 * CreditSteps turns a DreamSelf into lists of lines; its own tests pin the text, and later tests
 * build the expected mail from it through Joined. The ReturnToHost tests disturb the run with
 * other nodes' stamps, held locks, hang-ups and limits on file size. Throughout, a step must land
 * whole or not at all, and a visit that fails part way must leave no stamp for the day.
 */
#include "run/return_to_host.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <optional>
#include <stdexcept>

#include "door/dream_self.h"
#include "dream/dream_test_kit.h"
#include "hostfiles/day_stamp_file.h"
#include "platform/files/file_ops.h"
#include "platform/files/record_file.h"
#include "support/child_process.h"
#include "terminal/terminal_test_kit.h"

namespace {

using Steps = std::vector<std::vector<std::string>>;

// A dream with a gain of every kind: 250 gold, 3 hit points over the starting 20, 7 experience
// over the starting 5, 1 charm and 2 raises. Tests call it again to work out the expected mail, so
// it has to give the same values each time.
dozey::DreamSelf AnnsDream() {
  dozey::DreamSelf self;
  // The new day comes first, so that the changes below land on top of its starting values.
  self.StartNewDay();
  self.TransferGold = 250;
  self.HitPoints = 23;
  self.Experience = 12;
  self.Charm = 1;
  self.SkillRaises = 2;
  return self;
}

TEST(CreditSteps, WorkedExampleGivesSevenLinesInFiveSteps) {
  // Each inner list is one step. The gold's message and its `b line belong together, and the two
  // raises give two `S lines in a single step.
  EXPECT_EQ(dozey::CreditSteps(AnnsDream(), "Ann Lee"),
            (Steps{{"Ann Lee has transfered 250 gold to your account.", "`b250"},
                   {"`;3"},
                   {"`E7"},
                   {"`}1"},
                   {"`S", "`S"}}));
}

TEST(CreditSteps, OnlyWhatLiesAboveTheStartingValuesIsCredited) {
  // Each case changes one value of a new day, so the expected list shows that value's credit
  // alone. The pairs sit on the edge: 20 hit points give nothing and 21 give `;1, 5 experience
  // give nothing and 6 give `E1. Lost charm and negative gold yield no line at all, not a negative
  // amount.
  struct Case {
    const char* name;
    // A plain function pointer, which takes only lambdas that capture nothing.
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
  // A DreamSelf on which StartNewDay was never called must yield no steps either.
  EXPECT_EQ(dozey::CreditSteps(dozey::DreamSelf{}, "Ann Lee"), Steps{}) << "refused visit";
}

// Declared ahead because tests above its definition already use it.
std::string Joined(const Steps& steps);

// Gives each test a door with Ann as player 7. The line is a constructor argument so that a
// derived fixture can put her on a remote link; the default is a local visit.
class ReturnToHostTest : public ::testing::Test {
 protected:
  explicit ReturnToHostTest(TestDoor::Line line = TestDoor::Line::Local) : t(line) {
    MeetAnn(t);
  }

  // Gives true when the run reached its exit. Exceptions pass through to the test, which the test
  // of a date out of range relies on.
  bool Return() {
    return t.RunToExit([](dozey::Door& door) { dozey::ReturnToHost(door); });
  }

  std::string Mail() const { return t.Path("MAIL7.DAT"); }
  // One file holds a four-byte record for each player, at the player's number plus one: player 7
  // has record 8, player 99 has record 100.
  std::string Stamps() const { return t.Path("DOZEY.DTE"); }

  TestDoor t;
};

TEST_F(ReturnToHostTest, SaysGoodbyeCreditsStampsAndEnds) {
  // Older mail and another player's record are put there first, so that a rewrite of either file
  // in place of an addition would show.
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
  // A lock is a file of the guarded file's name with X for its last letter; both must be gone once
  // the run has ended.
  EXPECT_EQ(dozey::StatFile(t.Path("MAIL7.DAX")), dozey::FileState::Missing);
  EXPECT_EQ(dozey::StatFile(t.Path("DOZEY.DTX")), dozey::FileState::Missing);

  // The screen is left clear, in plain grey.
  const std::string& bytes = t.console->output;
  const std::string ending = "\x1b[2J\x1b[0m";
  ASSERT_GE(bytes.size(), ending.size());
  EXPECT_EQ(bytes.substr(bytes.size() - ending.size()), ending);
}

TEST_F(ReturnToHostTest, TheRunEndsAsItsCallsComeBackNotThroughAnException) {
  t.door.self = AnnsDream();
  // Called without RunToExit, so that an exception used to end the run would reach this check.
  EXPECT_NO_THROW(dozey::ReturnToHost(t.door));
  EXPECT_TRUE(t.door.term.RunEnded());
  EXPECT_EQ(dozey::ReadRecord32(Stamps(), 8), 46378);
}

TEST_F(ReturnToHostTest, NothingGainedLeavesTheMailFileAloneButStampsTheDay) {
  dozey::DreamSelf new_day;
  new_day.StartNewDay();
  // There are two ways to have gained nothing: a day just started and a dream never started. Each
  // gets a door of its own, so the first one's stamp cannot pass for the second's.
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
  // The clock began at 10:00:00, 36000 seconds into the day, and was moved on by 50399. The
  // farewell carries it to 00:00:02, and the stamp must take its day from then, not from the start
  // of the return.
  EXPECT_EQ(dozey::ReadRecord32(Stamps(), 8), 46379);
}

TEST_F(ReturnToHostTest, ADateTheStampCannotHoldCreditsNothing) {
  // Credits without the stamp would be handed over again by the next visit the same day.
  t.clock.SetDate("01-01-2079");
  t.door.self = AnnsDream();
  // Neither file may exist afterwards, so the day has to be counted before anything is written.
  EXPECT_THROW(Return(), std::out_of_range);
  EXPECT_EQ(dozey::StatFile(Mail()), dozey::FileState::Missing);
  EXPECT_EQ(dozey::StatFile(Stamps()), dozey::FileState::Missing);
}

// The same fixture with the caller on a remote link, whose carrier can be dropped.
class ReturnToHostOnTheLineTest : public ReturnToHostTest {
 protected:
  ReturnToHostOnTheLineTest() : ReturnToHostTest(TestDoor::Line::Remote) {}
};

TEST_F(ReturnToHostOnTheLineTest, HangingUpAsTheFarewellLeavesWritesNothing) {
  const std::string farewell = "Escorting you back to Other Places on Dreamland BBS";
  long farewell_sent = 0;
  {
    // An undisturbed run first measures how many bytes have left when the farewell's last
    // character goes out. The count takes in everything sent ahead of the sentence, so it is
    // measured here and not fixed as a number.
    TestDoor whole(TestDoor::Line::Remote);
    MeetAnn(whole);
    whole.RunToExit([](dozey::Door& door) { dozey::ReturnToHost(door); });
    const std::string& sent = whole.links.link.sent;
    ASSERT_NE(sent.find(farewell), std::string::npos);
    farewell_sent = static_cast<long>(sent.find(farewell) + farewell.size());
  }
  t.door.self = AnnsDream();
  // The caller hangs up as the farewell's last byte leaves: the line is looked at once more
  // before the pause, and that is the last moment a hang-up calls the hand-over off.
  t.links.link.drop_carrier_after_sent = farewell_sent;

  EXPECT_TRUE(Return());

  // The caller saw the whole sentence, which shows that the cut fell behind it and not inside it.
  EXPECT_EQ(t.CallerScreen().Row(5), farewell);
  EXPECT_EQ(dozey::StatFile(Mail()), dozey::FileState::Missing);
  EXPECT_EQ(dozey::StatFile(Stamps()), dozey::FileState::Missing);
}

TEST_F(ReturnToHostOnTheLineTest, AHangUpInTheFarewellPauseStillHandsTheDreamOver) {
  t.door.self = AnnsDream();
  // One second falls inside the three-second pause, past the last look at the line that could
  // still call the hand-over off.
  t.links.link.HangUpIn(t.clock, 1);

  EXPECT_TRUE(Return());

  EXPECT_EQ(t.CallerScreen().Row(5), "Escorting you back to Other Places on Dreamland BBS");
  EXPECT_EQ(dozey::ReadWholeFile(Mail()), Joined(dozey::CreditSteps(AnnsDream(), "Ann Lee")));
  EXPECT_EQ(dozey::ReadRecord32(Stamps(), 8), 46378);
  // Then the hang-up is seen, as at any other check of the line.
  EXPECT_NE(t.console->output.find("(**CARRIER DROPPED**)"), std::string::npos);
  // The search starts at the farewell, because the clear that opens its page comes earlier and is
  // rightly sent.
  EXPECT_EQ(t.links.link.sent.find("\x1b[2J", t.links.link.sent.find("Escorting")),
            std::string::npos)
      << "the closing clear never goes to a line that is gone";
}

// What the record held, in earlier runs, while a node of the player wrote its credits.
constexpr std::int32_t kClaimed = 0x40000000;

TEST_F(ReturnToHostTest, ARecordStampedByAnotherNodeSinceTheGateCreditsNothing) {
  constexpr std::int32_t kToday = 46378;
  struct Case {
    const char* name;
    // The first number is what the visit remembers finding in its record, the second what lies
    // there when it returns.
    std::int32_t at_gate;
    std::int32_t now;
    bool credited;
    // The day is stamped even where credits are refused: a record holding 46379 still ends as
    // 46378, the clock's day. The exception is a new claim, which stays for the node that made it.
    std::int32_t after = kToday;
  };
  // What counts is how the record changed since the gate. From 46000 to 46378 another node has
  // stamped the day, so nothing is credited; 46378 both times is no change and is credited. A
  // change to the older day 34700 does not stop the credits. A claim stops them only when it is
  // new: the same claim at the gate and now was left by a node that is gone.
  const Case cases[] = {
      {"unchanged since the gate", 46000, 46000, true},
      {"stamped today by another node", 46000, kToday, false},
      {"stamped after midnight by another node", kToday - 1, kToday + 1, false},
      {"set back by an install meanwhile", 46000, 34700, true},
      {"today's already at the gate", kToday, kToday, true},
      // That node stamps the day once its credits are written.
      {"claimed by another node writing its credits", 46000, kClaimed + kToday, false,
       kClaimed + kToday},
      {"claimed by a node that died before the gate", kClaimed + kToday, kClaimed + kToday, true},
      {"claimed yesterday by a node that died", kClaimed + kToday - 1, kClaimed + kToday - 1,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Whether the mail file exists is the sign of a credit, so the previous case's file has to go
    // first.
    std::filesystem::remove(Mail());
    dozey::WriteRecord32(Stamps(), 8, c.now);
    t.door.player.StampAtGate = c.at_gate;
    // The case with yesterday's number at the gate plays a visit begun before midnight: its
    // TodayNumber is 46377 while the clock already says 46378.
    t.door.player.TodayNumber = c.at_gate == kToday - 1 ? kToday - 1 : kToday;
    t.door.self = AnnsDream();

    EXPECT_TRUE(Return());

    EXPECT_EQ(dozey::StatFile(Mail()) != dozey::FileState::Missing, c.credited);
    EXPECT_EQ(dozey::ReadRecord32(Stamps(), 8), c.after);
    EXPECT_EQ(dozey::StatFile(t.Path("DOZEY.DTX")), dozey::FileState::Missing);
  }
}

// A mail lock left by WYRM, dead: the credits wait the whole take-over out, and all the while
// the stamp file stays free for every other node's gate, with the day claimed in the record.
TEST_F(ReturnToHostTest, TheStampFilesLockIsNeverHeldWhileTheMailFilesIsWaitedFor) {
  const ScratchDirectory cwd;  // where the take-over is logged
  dozey::WriteRecord32(Stamps(), 8, 46000);
  t.door.player.StampAtGate = 46000;
  t.door.self = AnnsDream();
  LockHolder wyrm(Mail());
  bool stamp_lock_seen = false;
  std::vector<std::int32_t> records_seen;
  // Looks at the directory after every wait of the fake clock, which are the moments when another
  // node could come to its gate.
  t.clock.after_wait = [&] {
    // Waits up to here may belong to the farewell's three seconds; the later ones are spent on the
    // mail lock.
    if (t.clock.waited < 3.5) return;  // the farewell's pause
    stamp_lock_seen |= dozey::StatFile(t.Path("DOZEY.DTX")) != dozey::FileState::Missing;
    records_seen.push_back(dozey::ReadRecord32(Stamps(), 8));
  };

  EXPECT_TRUE(Return());

  EXPECT_GT(t.clock.waited, 36.0) << "the mail lock was taken over";
  EXPECT_FALSE(stamp_lock_seen);
  ASSERT_FALSE(records_seen.empty());
  // The very first look already finds the claim, so it is written, and the stamp file's lock let
  // go, before the wait for the mail file begins.
  EXPECT_TRUE(dozey::IsDayClaim(records_seen.front())) << records_seen.front();
  EXPECT_EQ(dozey::ReadWholeFile(Mail()), Joined(dozey::CreditSteps(AnnsDream(), "Ann Lee")));
  EXPECT_EQ(dozey::ReadRecord32(Stamps(), 8), 46378);
  EXPECT_EQ(dozey::StatFile(t.Path("DOZEY.DTX")), dozey::FileState::Missing);
}

// The bytes the steps leave in the mail file: their lines in order, each ended by CR LF, with
// nothing between steps. No steps give an empty string.
std::string Joined(const Steps& steps) {
  std::string bytes;
  for (const auto& step : steps) {
    for (const std::string& line : step) bytes += line + "\r\n";
  }
  return bytes;
}

bool AnyTemporaryIn(const std::string& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    // Searching backwards from position 0 can match only at the start of the name, so this tests
    // for the prefix.
    if (entry.path().filename().string().rfind("DOZEYTMP.", 0) == 0) return true;
  }
  return false;
}

TEST_F(ReturnToHostTest, ACreditStepTheDiskRefusesLeavesNoPartOfItAndNoStamp) {
  const Steps steps = dozey::CreditSteps(AnnsDream(), "Ann Lee");
  const std::string older = "older mail\r\n";
  dozey::AppendToFile(Mail(), older);
  dozey::WriteRecord32(Stamps(), 8, 46000);
  t.door.player.StampAtGate = 46000;
  t.door.self = AnnsDream();
  // Room for the first step and two bytes of the second.
  const std::size_t room = older.size() + Joined({steps[0]}).size() + 2;
  // The limit is above the stamp file's 32 bytes, so the claim goes through and the refusal meets
  // the mail file inside its second step. The two bytes that fitted have to be taken out again.
  const int status = RunUnderSizeLimit(room, [&] { Return(); });

  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "a file error: " << status;
  EXPECT_EQ(dozey::ReadWholeFile(Mail()), older + Joined({steps[0]}));
  EXPECT_EQ(dozey::ReadRecord32(Stamps(), 8), 46000) << "the day's claim given back";
  // Eight records of four bytes: giving the claim back neither lengthens nor shortens the file.
  EXPECT_EQ(std::filesystem::file_size(Stamps()), 32u);
  EXPECT_EQ(dozey::StatFile(t.Path("MAIL7.DAX")), dozey::FileState::Missing);
  EXPECT_FALSE(AnyTemporaryIn(t.Path("")));
}

TEST_F(ReturnToHostTest, AMailFileTheFirstCreditMadeGoesAgainWhenTheDiskRefusesIt) {
  t.door.self = AnnsDream();
  // Room for the stamp file's 32 bytes, not for the first step's 58.
  const int status = RunUnderSizeLimit(40, [&] { Return(); });

  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "a file error: " << status;
  EXPECT_EQ(dozey::StatFile(Mail()), dozey::FileState::Missing) << "no empty mail file is left";
  // There was no stamp before the run, and taking the claim back must leave the record reading as
  // 0 again.
  EXPECT_EQ(dozey::ReadRecord32(Stamps(), 8), 0);
  EXPECT_EQ(dozey::StatFile(t.Path("MAIL7.DAX")), dozey::FileState::Missing);
  EXPECT_EQ(dozey::StatFile(t.Path("DOZEY.DTX")), dozey::FileState::Missing);
}

TEST_F(ReturnToHostTest, AStampTheFileCannotTakeStopsTheRunBeforeAnyCredit) {
  // Player 99's stamp lies at bytes 396 to 399, past all the mail.
  t.door.player.PlayerNumber = 99;
  const std::size_t mail = Joined(dozey::CreditSteps(AnnsDream(), "Ann Lee")).size();
  // Each of these limits has room for the 80 bytes of mail, yet none reaches byte 400, where
  // record 100 ends. Since the day is claimed before the first credit, the run must stop there
  // with no mail written.
  for (std::size_t room : {mail, std::size_t{200}, std::size_t{396}}) {
    SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
    t.door.self = AnnsDream();
    const int status = RunUnderSizeLimit(room, [&] { Return(); });

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "a file error: " << status;
    EXPECT_EQ(dozey::StatFile(Mail()), dozey::FileState::Missing);
    EXPECT_EQ(dozey::StatFile(Stamps()), dozey::FileState::Missing) << "left as it was found";
    EXPECT_EQ(dozey::StatFile(t.Path("DOZEY.DTX")), dozey::FileState::Missing);
  }
  // A file that holds records already is cut back to them.
  dozey::WriteRecord32(Stamps(), 50, 34700);
  RunUnderSizeLimit(300, [&] { Return(); });
  // Record 50 ends at byte 200. Whatever the failed write for record 100 added between there and
  // the limit of 300 must be gone.
  EXPECT_EQ(std::filesystem::file_size(Stamps()), 200u);
  EXPECT_EQ(dozey::StatFile(Mail()), dozey::FileState::Missing);
}

TEST_F(ReturnToHostTest, ADiskFullAtAnyByteLeavesOnlyWholeStepsAndNoStampWithoutThem) {
  const Steps steps = dozey::CreditSteps(AnnsDream(), "Ann Lee");
  const std::string all = Joined(steps);
  // Player 99's stamp lies at bytes 396 to 399, past the whole mail: a disk can fill after
  // every credit is written and before the stamp is.
  t.door.player.PlayerNumber = 99;
  constexpr std::size_t kStampEnd = 400;
  std::vector<std::size_t> rooms;
  for (std::size_t room = 0; room <= all.size(); ++room) rooms.push_back(room);
  // Around the stamp the limits go byte by byte: 395 and 396 leave no room for any of its four
  // bytes, 397 to 399 would tear it, and 400 is the first to hold it whole.
  for (std::size_t room = kStampEnd - 5; room <= kStampEnd; ++room) rooms.push_back(room);

  for (std::size_t room : rooms) {
    SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
    std::filesystem::remove(Mail());
    std::filesystem::remove(Stamps());
    t.door.self = AnnsDream();
    RunUnderSizeLimit(room, [&] { Return(); });

    const std::string mail =
        dozey::StatFile(Mail()) == dozey::FileState::Missing ? "" : dozey::ReadWholeFile(Mail());
    bool whole_steps = false;
    // Any number of whole steps from the front is accepted, from none (an empty or missing file)
    // to all five; a torn line or a skipped step matches none of them.
    for (std::size_t done = 0; done <= steps.size(); ++done) {
      whole_steps |= mail == Joined(Steps(steps.begin(), steps.begin() + done));
    }
    EXPECT_TRUE(whole_steps) << mail;
    const bool stamped = dozey::StatFile(Stamps()) != dozey::FileState::Missing &&
                         dozey::ReadRecord32(Stamps(), 100) != 0;
    // Holds in both directions: a stamp must appear as soon as there is room for it, and never
    // below that.
    EXPECT_EQ(stamped, room >= kStampEnd);
    if (stamped) {
      EXPECT_EQ(mail, all);
    }
    EXPECT_EQ(dozey::StatFile(t.Path("MAIL7.DAX")), dozey::FileState::Missing);
    EXPECT_EQ(dozey::StatFile(t.Path("DOZEY.DTX")), dozey::FileState::Missing);
    EXPECT_FALSE(AnyTemporaryIn(t.Path("")));
    // Stops at the first limit that fails, so that the later ones do not bury its message.
    if (::testing::Test::HasFailure()) break;
  }
}

// The caller hangs up while the return waits for a lock another node holds: the return has
// decided to finish by then, so every credit and the stamp are still written, and the line's
// silence is no serial fault.
struct WaitCase {
  const char* name;
  int first_row;  // the first credit-table row the dream gains in; 6 = the stamp's lock
  bool let_go;    // the other node lets go after five tests; otherwise it is taken over
};

// GoogleTest calls this to print the parameter, by name and not as raw bytes. It must stay in the
// namespace of WaitCase to be found.
void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.name; }

class HangUpWhileWaitingTest : public ReturnToHostOnTheLineTest,
                               public ::testing::WithParamInterface<WaitCase> {
 protected:
  // The take-over is logged in the working directory, which the cases run side by side would
  // otherwise share.
  ScratchDirectory cwd_;
};

TEST_P(HangUpWhileWaitingTest, EveryCreditAndTheStampAreWrittenAndNoSerialErrorIsLogged) {
  const WaitCase& c = GetParam();
  dozey::DreamSelf dream = AnnsDream();
  // Takes away the gains ahead of the wanted row, so that its step is the first to need the mail
  // lock. With first_row 3, gold and hit points are back at their starting values and the
  // experience step is the one that waits.
  if (c.first_row > 1) dream.TransferGold = 0;
  if (c.first_row > 2) dream.HitPoints = 20;
  if (c.first_row > 3) dream.Experience = 5;
  // The stamp cases keep their charm and raises, so there are still credits to write after the
  // wait for the stamp file's lock.
  if (c.first_row > 4 && c.first_row < 6) dream.Charm = 0;
  t.door.self = dream;
  const std::string guarded = c.first_row == 6 ? Stamps() : Mail();
  LockHolder other_node(guarded);

  const std::string waiting = "Waiting for file access... ";
  FakeLink& line = t.links.link;
  std::optional<double> hung_up_at;
  std::size_t sent_before_hang_up = 0;
  bool let_go = false;
  t.clock.after_wait = [&] {
    // The carrier drops only once the waiting message has gone out, so the return is surely inside
    // the lock wait, past the point where a hang-up stops it. It happens once; the time and the
    // byte count are kept for the checks below.
    if (!hung_up_at && line.sent.find(waiting) != std::string::npos) {
      line.carrier = false;
      hung_up_at = t.clock.waited;
      sent_before_hang_up = line.sent.size();
    }
    // Less than five seconds after the hang-up, well before the point at which a held lock is
    // taken over.
    if (c.let_go && !let_go && hung_up_at && t.clock.waited > *hung_up_at + 4.5) {
      other_node.Release();
      let_go = true;
    }
  };

  EXPECT_TRUE(Return());

  // Without this, a run that never met the lock would pass as if it had survived a hang-up.
  ASSERT_TRUE(hung_up_at) << "the return never waited for the lock";
  EXPECT_EQ(dozey::StatFile(Mail()) == dozey::FileState::Missing ? "" : dozey::ReadWholeFile(Mail()),
            Joined(dozey::CreditSteps(dream, "Ann Lee")));
  EXPECT_EQ(dozey::ReadRecord32(Stamps(), 8), 46378);
  EXPECT_EQ(dozey::StatFile(t.Path("MAIL7.DAX")), dozey::FileState::Missing);
  EXPECT_EQ(dozey::StatFile(t.Path("DOZEY.DTX")), dozey::FileState::Missing);
  EXPECT_EQ(line.sent.size(), sent_before_hang_up) << "nothing more goes to a line that is gone";

  const std::string& sysop = t.console->output;
  EXPECT_EQ(sysop.find("Error Writing Character to Com Port."), std::string::npos);
  // The log's one line, if any, is the take-over's.
  if (dozey::StatFile("DEBUG.MUL") != dozey::FileState::Missing) {
    EXPECT_EQ(dozey::ReadWholeFile("DEBUG.MUL").find("Error Writing"), std::string::npos);
    std::filesystem::remove("DEBUG.MUL");
  }
  const std::size_t shown = sysop.find(waiting);
  ASSERT_NE(shown, std::string::npos);
  // The waiting text has 26 characters without its last blank, and a lock that is let go has as
  // many spaces written over it. A take-over prints its own words instead.
  const std::string after = c.let_go ? std::string(26, ' ') : "Locking regardless...carry on ";
  const std::size_t lock_seen = sysop.find(after, shown);
  EXPECT_NE(lock_seen, std::string::npos) << "the sysop still sees the lock";
  // Searching from the lock's outcome proves the order: the notice of the lost carrier comes after
  // it.
  EXPECT_NE(sysop.find("(**CARRIER DROPPED**)", lock_seen), std::string::npos)
      << "once the dream is handed over, the sysop learns the caller has gone";
}

// Each lock is met with both endings. The names become part of the test names, so they must be
// unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Locks, HangUpWhileWaitingTest,
    ::testing::Values(WaitCase{"GoldStepLetGo", 1, true}, WaitCase{"GoldStepTakenOver", 1, false},
                      WaitCase{"HitPointStepLetGo", 2, true},
                      WaitCase{"HitPointStepTakenOver", 2, false},
                      WaitCase{"ExperienceStepLetGo", 3, true},
                      WaitCase{"ExperienceStepTakenOver", 3, false},
                      WaitCase{"CharmStepLetGo", 4, true},
                      WaitCase{"CharmStepTakenOver", 4, false},
                      WaitCase{"SkillStepLetGo", 5, true},
                      WaitCase{"SkillStepTakenOver", 5, false}, WaitCase{"StampLetGo", 6, true},
                      WaitCase{"StampTakenOver", 6, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
