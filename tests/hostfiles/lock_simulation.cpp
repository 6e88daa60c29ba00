/*
 * Runs several nodes against one in-memory board to test the lock and the way home under chosen
 * interleavings, deaths and power cuts. Each node has a thread, but they take turns: Node::Step
 * parks the caller and hands the baton to Schedule, which asks a Chooser who goes on, who dies and
 * when the power fails. What a node does after Step returns is one indivisible act on the shared
 * Board, up to its next Step. Time is simulated and moves only when no node is ready. Simulate
 * sets up the board, drives the run, ends the threads and then checks what the disk holds against
 * counts kept beside it.
 */
#include "hostfiles/lock_simulation.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "door/dream_self.h"
#include "hostfiles/day_credits.h"
#include "hostfiles/day_stamp_file.h"
#include "hostfiles/host_files.h"
#include "hostfiles/lock_simulation_disk.h"
#include "lock/held_lock.h"
#include "lock/lock_files.h"
#include "lock/lock_wait.h"
#include "platform/files/exclusive_create.h"
#include "platform/files/file_errors.h"
#include "platform/files/file_version.h"
#include "platform/files/lock_look.h"
#include "platform/process/clock.h"
#include "run/return_to_host.h"

namespace {

using dozey::FileVersion;

// Simulated time zero in file-time seconds; Node::Now adds the run's elapsed seconds, and the
// starting files are dated back from here.
constexpr long long kEpochSeconds = 1800000000;
constexpr const char* kGuarded = "/board/DOZEY.DTE";
constexpr const char* kLock = "/board/DOZEY.DTX";
constexpr std::int32_t kToday = 46378;
constexpr int kDeadNode = -1;  // made what stands at the start
// A waiter counts a dead lock out in 36 s and its denial; one claim left by a node killed in a
// take-over costs another count. Beyond that a node waits behind the other nodes' turns.
constexpr double kCountSeconds = 40;
// Allowed per node and round in the final bound on waiting. With 3 nodes, 2 rounds and 1 death the
// bound is 40 * (1 + 2) + 1.5 * 6 = 129 s.
constexpr double kTurnSeconds = 1.5;

// A node dies where it stands: every call it makes from then on throws, so it changes
// nothing more, its destructors' calls included. Thrown as a file error, which every
// destructor of the lock and the way home catches.
struct Killed : dozey::FileError {
  // Run must catch this before the plain FileError, or a planned death would be reported as a
  // failure of the run.
  Killed() : FileError("killed") {}
};

// Unborn nodes wait for the power cut, and Starting ones have been let go but have not reached
// their first Step. Schedule picks only among Parked nodes, and waits while any node is Starting
// or Running.
enum class State { Unborn, Starting, Parked, Running, Done };

std::string MailPath(int player) { return "/board/MAIL" + std::to_string(player) + ".DAT"; }

bool IsGuarded(const std::string& path) {
  return path == kGuarded || path.rfind("/board/MAIL", 0) == 0;
}

// What the dream gained: a credit in three steps, the first of two lines.
std::vector<std::vector<std::string>> Steps(int player) {
  // The values are fixed, so the texts come out the same each time: CheckTheWayHome calls this
  // again to know which lines to look for in the mail.
  dozey::DreamSelf self;
  self.TransferGold = 500;
  self.HitPoints = 30;
  self.Experience = 8;
  return dozey::CreditSteps(self, "Player " + std::to_string(player));
}

struct Board;

// One node: its lock's and its way home's files and waits, each call a point where the
// scheduler picks.
class Node final : public dozey::LockFiles, public dozey::LockWait, public dozey::HostFiles {
 public:
  // The draws are seeded from the id alone, so a node draws the same sequence in every run and a
  // run can be repeated from its chooser's decisions.
  Node(Board& board, int id, int player, bool survivor)
      : player(player), survivor(survivor), board_(board), id_(id),
        draws_(1000003ull * (id + 1)) {}

  void Run(int rounds);

  std::optional<FileVersion> LookAtLockFile(const std::string& path) override;
  // Goes through LookAtLockFile, so this too is a point where another node may be picked first.
  std::optional<FileVersion> VersionOf(const std::string& path) override {
    return LookAtLockFile(path);
  }
  std::vector<std::string> OtherSpellingsPresent(const std::string&) override { return {}; }
  std::optional<dozey::MadeFile> CreateExclusive(const std::string& path,
                                                 std::string_view bytes) override;
  void RemoveFile(const std::string& path) override;
  void RemoveLeftoverTemporaries(const std::string& dir,
                                 const std::optional<FileVersion>& stale) override;
  // An empty lock counts as still being written while its time lies within 4 s of now, on either
  // side.
  bool MayStillBeWritten(const FileVersion& empty_lock) override {
    return !MadeLongerAgoThan(empty_lock, 4);
  }
  bool MadeLongerAgoThan(const FileVersion& lock, long long seconds) override;
  std::unique_ptr<dozey::LockWatch> Watch(const std::string&) override;

  void Flush() override {}
  void BeginMessages() override {}
  void ShowMessage(std::string_view) override {}
  void Delay(int ticks) override { Sleep(ticks / dozey::kTicksPerSecond); }
  // The condition is never asked: the whole delay passes in simulated time and the answer is
  // false.
  bool DelayUnless(int ticks, int, const std::function<bool()>&) override {
    Delay(ticks);
    return false;
  }
  void Pause(double seconds) override { Sleep(seconds); }
  void Log(const std::string& text) override;
  // Taken from the node's own generator without a Step, so drawing gives no other node a turn.
  // FreshDraw advances the same generator.
  double Draw() override { return std::uniform_real_distribution<double>(0, 1)(draws_); }

  dozey::LockWait& Wait() override { return *this; }
  dozey::LockFiles& Locks() override { return *this; }
  std::int32_t ReadRecord32(const std::string& path, long record) override;
  std::unique_ptr<dozey::OpenRecordFile> OpenRecords(const std::string& path) override;
  std::unique_ptr<dozey::OpenAppendFile> OpenForAppending(const std::string& path) override;
  bool NamePresent(const std::string& path) override;
  std::string ReadFileEnd(const std::string& path, std::size_t limit) override;
  std::uint32_t FreshDraw() override { return static_cast<std::uint32_t>(draws_()); }
  void FlushDirectoryOfFile(const std::string& path) override;

  // Hands the baton back until picked; throws once the node is dead.
  void Step(const std::string& what, double wake = 0);
  std::string Name() const { return "node " + std::to_string(id_); }
  // A node touches a shared file only while the lock file at its lock name is its own.
  void MustHold(const std::string& path);
  Board& board() { return board_; }
  long long Now() const;

  // What the scheduler sees.
  State state = State::Unborn;
  // Simulated time before which Schedule does not count this node as ready. Zero means ready at
  // once.
  double wake_at = 0;
  // Set under the board's mutex while the node does not run. Its next Step, or the one it is
  // parked in, then throws Killed.
  bool killed = false;
  std::string doing;
  // Its way home.
  int player;
  bool survivor;
  bool at_gate = false;          // reading the record the gate reads
  // Starts at -1, which no count of writes can equal, so a claim written without a gate read fails
  // the check in SimRecordFile::Write.
  long gate_writes = -1;         // the writes to the record before the gate read it
  bool gate_saw_claim = false;
  bool claimed = false;

 private:
  void Sleep(double seconds);
  void Home();
  Board& board_;
  int id_;
  std::mt19937_64 draws_;
};

// Never reports that a lock file went, so a waiter learns it only by looking again after a
// simulated wait.
class NoWatch final : public dozey::LockWatch {
 public:
  int fd() const override { return -1; }
  bool Follow(const std::string&) override { return true; }
  bool Went() override { return false; }
};

// The mutex guards the handing over of the baton. Disk, clock, trace and counts are used without
// it by the one node that holds the baton, while Schedule waits for the baton to come back.
struct Board {
  std::mutex mutex;
  std::condition_variable changed;
  SimDisk disk;
  // Seconds since the run began. Only Schedule moves it, so steps themselves take no time.
  double now = 0;
  // The id of the node that holds the baton, or -1 when it is the scheduler's turn.
  int running = -1;
  bool cut_done = false;
  int players = 0;
  std::set<int> inside;
  std::vector<std::unique_ptr<Node>> nodes;
  SimulationResult result;
  // The way home's ghost: what happened, beside what the files show.
  std::map<int, long> record_writes;          // per player
  std::map<int, std::map<std::string, int>> lines_begun;   // per player, a step's first line
  std::map<int, std::map<std::string, int>> lines_closed;

  void Note(const std::string& line) {
    std::ostringstream at;
    at.setf(std::ios::fixed);
    at.precision(3);
    at << "[" << now << "] " << line;
    result.trace.push_back(at.str());
  }
  // Keeps the first reason, since later ones may only follow from it. Nothing is thrown: the node
  // goes on to its next Step, and Schedule then ends the run.
  void Fail(const std::string& why) {
    Note("FAILED: " + why);
    if (result.failure.empty()) result.failure = why;
  }
};

std::string Describe(const std::optional<FileVersion>& v) {
  if (!v) return "none";
  return "size " + std::to_string(v->size) + " time " + std::to_string(v->modified_seconds) +
         " inode " + std::to_string(v->inode);
}

// Records count from 1 and players from 0, so record 1 is player 0. Home sets day.record the other
// way round, as player + 1.
int PlayerOfRecord(long record) { return static_cast<int>(record - 1); }

// Reads four bytes, lowest first. Record 2 starts at byte 4, and bytes beyond the end of the data
// count as zero, so an absent record reads as 0.
std::int32_t RecordIn(const std::string& data, long record) {
  const std::size_t at = static_cast<std::size_t>(record - 1) * 4;
  unsigned char bytes[4] = {};
  for (std::size_t i = 0; i < 4 && at + i < data.size(); ++i) {
    bytes[i] = static_cast<unsigned char>(data[at + i]);
  }
  return static_cast<std::int32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                                   (static_cast<std::uint32_t>(bytes[3]) << 24));
}

// The inverse of RecordIn: 46378 is 0xB52A and becomes the bytes 2A B5 00 00.
std::string RecordBytes(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<char>(bits), static_cast<char>(bits >> 8), static_cast<char>(bits >> 16),
          static_cast<char>(bits >> 24)};
}

// The file a node holds open under `path`: gone from under it is a fault of the run.
SimDisk::File& OpenFile(Node& node, const std::string& path) {
  SimDisk::File* file = node.board().disk.Find(path);
  if (file == nullptr) throw dozey::FileError(path + " gone while open");
  return *file;
}

class SimRecordFile final : public dozey::OpenRecordFile {
 public:
  SimRecordFile(Node& node, std::string path) : node_(node), path_(std::move(path)) {
    // The check for the lock has to come after Step, here and in the other calls. While the node
    // is parked another one may take its lock over, and a check made before would miss that.
    node_.Step("opens " + path_);
    node_.MustHold(path_);
    SimDisk::File* file = node_.board().disk.Find(path_);
    made_ = file == nullptr;
    // Data files get -1 as their maker, so they are not put down to the node that happened to
    // create them.
    if (made_) file = &node_.board().disk.Make(path_, -1, node_.Now());
    length_found_ = file->data.size();
  }
  std::int32_t Read(long record) const override {
    node_.Step("reads record " + std::to_string(record));
    node_.MustHold(path_);
    const std::int32_t value = RecordIn(Data().data, record);
    node_.board().Note(node_.Name() + " reads record " + std::to_string(record) + ": " +
                       std::to_string(value));
    return value;
  }
  void Write(long record, std::int32_t value) override {
    node_.Step("writes record " + std::to_string(record));
    node_.MustHold(path_);
    Board& board = node_.board();
    const int player = PlayerOfRecord(record);
    if (dozey::IsDayClaim(value)) {
      // A claim is written only over the record as the node's own gate found it.
      if (board.record_writes[player] != node_.gate_writes) {
        // The write count shows what the value alone cannot. If the gate read after 1 write and
        // another node has since written, the count is 2 and this claim rests on an outdated look.
        board.Fail(node_.Name() + " claims a record another node wrote since its gate");
      }
      node_.claimed = true;
    }
    // Counted after the comparison above and in the same turn as the write, so a gate read sees
    // either both the new value and the new count or neither.
    ++board.record_writes[player];
    board.disk.Write(Data(), static_cast<std::size_t>(record - 1) * 4, RecordBytes(value));
    board.Note(node_.Name() + " writes record " + std::to_string(record) + ": " +
               std::to_string(value));
  }
  void SyncAndClose() override {
    node_.Step("flushes " + path_);
    if (SimDisk::File* file = node_.board().disk.Find(path_)) node_.board().disk.Flush(*file);
  }
  // Must not call Step, which throws for a dead node: an exception leaving a noexcept function
  // ends the program. A killed node is turned away by the flag instead, so it changes nothing.
  void PutBack() noexcept override {
    if (node_.killed) return;
    Board& board = node_.board();
    if (made_) {
      board.disk.Remove(path_);
    } else if (SimDisk::File* file = board.disk.Find(path_)) {
      // Only growth is taken back. Values written within the length found at opening stay.
      if (file->data.size() > length_found_) board.disk.Cut(*file, length_found_);
    }
  }

 private:
  SimDisk::File& Data() const { return OpenFile(node_, path_); }
  Node& node_;
  std::string path_;
  bool made_ = false;
  std::size_t length_found_ = 0;
};

class SimAppendFile final : public dozey::OpenAppendFile {
 public:
  SimAppendFile(Node& node, std::string path) : node_(node), path_(std::move(path)) {
    node_.Step("opens " + path_ + " to append");
    node_.MustHold(path_);
    SimDisk::File* file = node_.board().disk.Find(path_);
    created_ = file == nullptr;
    if (created_) file = &node_.board().disk.Make(path_, -1, node_.Now());
    length_ = file->data.size();
  }
  unsigned long long Length() const override { return length_; }
  void Append(std::string_view bytes) override {
    node_.Step("appends to " + path_);
    node_.MustHold(path_);
    SimDisk::File& file = Data();
    node_.board().disk.Write(file, file.data.size(), std::string(bytes));
    // Past the line end owed to a torn tail, if any.
    const std::size_t start = bytes.find_first_not_of("\r\n");
    // Cuts out the text that identifies a step: for "\r\nA\r\nB\r\n" start is 2 and the result is
    // "A". The bytes must hold something besides line ends, or substr throws.
    first_line_ = std::string(bytes.substr(start, bytes.find('\r', start) - start));
    // Counted from the moment the bytes are written, so it is the upper limit on how many such
    // lines the mail may hold. Close counts the lower limit.
    ++node_.board().lines_begun[node_.player][first_line_];
    node_.board().Note(node_.Name() + " appends " + first_line_ + " to " + path_);
  }
  void FlushToDisk() override {
    node_.Step("flushes " + path_);
    node_.board().disk.Flush(Data());
    // Flushing a file does not make its name last, so a newly created one needs its directory
    // flushed too.
    if (created_) node_.board().disk.FlushDirectory();
  }
  void Close() override {
    node_.Step("closes " + path_);
    // Counted after Step, so a node that dies on the point of closing has begun a line but not
    // closed it, and the check accepts the line present or absent.
    ++node_.board().lines_closed[node_.player][first_line_];
  }
  // As with PutBack there is no Step here, because this may not throw. A file already gone still
  // counts as cut back.
  bool CutBackTo(unsigned long long length) noexcept override {
    if (node_.killed) return false;
    if (SimDisk::File* file = node_.board().disk.Find(path_)) {
      node_.board().disk.Cut(*file, static_cast<std::size_t>(length));
    }
    return true;
  }

 private:
  SimDisk::File& Data() const { return OpenFile(node_, path_); }
  Node& node_;
  std::string path_;
  bool created_ = false;
  unsigned long long length_ = 0;
  std::string first_line_;
};

// The flag is tested twice: on entry for a dead node whose destructors call again, and after the
// wait for a node killed while parked. In both cases the announced act does not take place. The
// state and the baton change under one hold of the mutex, so the scheduler never sees a node half
// parked.
void Node::Step(const std::string& what, double wake) {
  std::unique_lock<std::mutex> lock(board_.mutex);
  if (killed) throw Killed{};
  doing = what;
  wake_at = wake;
  state = State::Parked;
  board_.running = -1;
  board_.changed.notify_all();
  board_.changed.wait(lock, [&] { return board_.running == id_; });
  state = State::Running;
  if (killed) throw Killed{};
}

// The thread itself does not sleep. The node is parked until simulated time has reached the wake
// time and the chooser picks it.
void Node::Sleep(double seconds) { Step("sleeps " + std::to_string(seconds), board_.now + seconds); }

// Whole seconds, rounded down, as file times are kept: at 2.7 s this is kEpochSeconds + 2.
long long Node::Now() const { return kEpochSeconds + static_cast<long long>(board_.now); }

// Judges by the disk and not by what the node believes. The lock file at the path's lock name must
// exist and have been made by this node; a breach is recorded, not thrown.
void Node::MustHold(const std::string& path) {
  const SimDisk::File* lock = board_.disk.Find(dozey::LockName(path));
  if (lock == nullptr || lock->maker != id_) {
    board_.Fail("two nodes inside the lock at once: " + Name() + " at " + path + " while " +
                (lock == nullptr ? std::string("no lock stands")
                                 : "the lock is node " + std::to_string(lock->maker) + "'s"));
  }
}

std::optional<FileVersion> Node::LookAtLockFile(const std::string& path) {
  Step("looks at " + path);
  const SimDisk::File* found = board_.disk.Find(path);
  const std::optional<FileVersion> seen =
      found == nullptr ? std::nullopt : std::optional(found->version);
  board_.Note(Name() + " looks at " + path + ": " + Describe(seen));
  return seen;
}

std::optional<dozey::MadeFile> Node::CreateExclusive(const std::string& path,
                                                     std::string_view bytes) {
  Step("creates " + path);
  // The look and the making share one turn, which gives the all-or-nothing of an exclusive create:
  // of two nodes after the same name, the later one gets nothing back.
  if (board_.disk.Find(path) != nullptr) {
    board_.Note(Name() + " creates " + path + ": taken");
    return std::nullopt;
  }
  // As FAT keeps them: times to two seconds, no inode a look can rely on. Never flushed.
  SimDisk::File& made = board_.disk.Make(path, id_, Now() / 2 * 2);
  board_.disk.Write(made, 0, std::string(bytes));
  // The version is read after the content is written, so it describes the finished file and not
  // the empty one.
  board_.Note(Name() + " creates " + path + ": " + Describe(made.version));
  return dozey::MadeFile{made.version, false};
}

void Node::FlushDirectoryOfFile(const std::string& path) {
  Step("flushes the directory of " + path);
  // The simulated disk has a single directory, so the path serves only for the trace.
  board_.disk.FlushDirectory();
}

void Node::RemoveFile(const std::string& path) {
  Step("removes " + path);
  const bool there = board_.disk.Find(path) != nullptr;
  // Removes the file whoever made it. If a node takes away a lock that is not its own, MustHold
  // shows it when the rightful holder next touches a guarded file.
  board_.disk.Remove(path);
  board_.Note(Name() + " removes " + path + (there ? "" : ": gone already"));
}

void Node::RemoveLeftoverTemporaries(const std::string&, const std::optional<FileVersion>&) {
  Step("clears leftovers");
  // The claims on files gone or changed, as the directory's listing finds them.
  std::set<std::string> standing;
  // A claim's name is derived from the path and version of the file it is for. Working out that
  // name for every file present gives the claims that still have their file; any other claim is a
  // leftover.
  for (const auto& [path, id] : board_.disk.Names()) {
    standing.insert(dozey::ClaimPath(path, board_.disk.FileAt(id).version));
  }
  std::vector<std::string> gone;
  for (const auto& [path, id] : board_.disk.Names()) {
    if (path.find("/DOZEYCLM.") != std::string::npos && standing.count(path) == 0) {
      gone.push_back(path);
    }
  }
  // Removed in a second pass, so that the list of names does not change while it is being walked.
  for (const std::string& path : gone) {
    board_.Note(Name() + " clears " + path);
    board_.disk.Remove(path);
  }
}

// The distance counts both ways, so a file dated well into the future is old as well. With 4
// seconds allowed, an age of 6 or -6 is too far and an age of exactly 4 is not.
bool Node::MadeLongerAgoThan(const FileVersion& lock, long long seconds) {
  const long long age = Now() - lock.modified_seconds;
  return age > seconds || age < -seconds;
}

std::unique_ptr<dozey::LockWatch> Node::Watch(const std::string&) {
  return std::make_unique<NoWatch>();
}

void Node::Log(const std::string& text) {
  Step("logs");
  board_.Note(Name() + " logs " + text);
  if (text.rfind("stale lock taken over", 0) == 0) ++board_.result.take_overs;
}

std::int32_t Node::ReadRecord32(const std::string& path, long record) {
  Step("reads record " + std::to_string(record));
  MustHold(path);
  SimDisk::File* file = board_.disk.Find(path);
  // A missing file is created empty and its record then reads as 0.
  if (file == nullptr) file = &board_.disk.Make(path, -1, Now());
  const std::int32_t value = RecordIn(file->data, record);
  // Taken in the same turn as the read, so the count belongs to exactly the value the gate sees.
  // Write compares against it later, and CheckTheWayHome uses the claim flag.
  if (at_gate) {
    gate_writes = board_.record_writes[PlayerOfRecord(record)];
    gate_saw_claim = dozey::IsDayClaim(value);
  }
  board_.Note(Name() + " reads record " + std::to_string(record) + ": " + std::to_string(value));
  return value;
}

std::unique_ptr<dozey::OpenRecordFile> Node::OpenRecords(const std::string& path) {
  return std::make_unique<SimRecordFile>(*this, path);
}

std::unique_ptr<dozey::OpenAppendFile> Node::OpenForAppending(const std::string& path) {
  return std::make_unique<SimAppendFile>(*this, path);
}

bool Node::NamePresent(const std::string& path) {
  Step("looks for " + path);
  MustHold(path);
  return board_.disk.Find(path) != nullptr;
}

std::string Node::ReadFileEnd(const std::string& path, std::size_t limit) {
  Step("reads the end of " + path);
  MustHold(path);
  const SimDisk::File* file = board_.disk.Find(path);
  if (file == nullptr) return "";
  // A file shorter than the limit comes back whole; otherwise the last bytes do, so 10 bytes with
  // a limit of 4 give those from offset 6.
  return file->data.substr(file->data.size() - std::min(limit, file->data.size()));
}

// The gate, a dream of two seconds, and the way home. The nodes come in two of each player at
// a time, a wave every three seconds: a wave's gates find what the wave before left.
void Node::Home() {
  // With 2 players a wave is 4 nodes: ids 0 to 3 start at once and ids 4 to 7 after 3 s. Survivors
  // start at the cut and do not wait for a wave.
  if (!survivor) {
    const int wave = id_ / (2 * board_.players);
    if (wave > 0) Sleep(3.0 * wave);
  }
  dozey::DayRecord day;
  day.path = kGuarded;
  day.record = player + 1;
  day.gate_today = kToday;
  // Raised only around this one read, so that later reads of the record do not overwrite what the
  // gate saw.
  at_gate = true;
  day.at_gate = dozey::ReadDayStamp(*this, day);
  at_gate = false;
  if (day.at_gate == kToday) {
    board_.Note(Name() + " is refused: player " + std::to_string(player) + " had the day");
    return;
  }
  Sleep(2);
  // The steps and the mail path depend on the player alone, so two nodes of one player compete to
  // give the same credit.
  if (dozey::CreditTheDay(*this, day, kToday, Steps(player), MailPath(player))) {
    ++board_.result.credited;
  }
}

void Node::Run(int rounds) {
  try {
    Step("starts");
    if (player >= 0) {
      Home();
    } else {
      for (int round = 0; round < rounds; ++round) {
        const double asked = board_.now;
        dozey::HeldLock lock(*this, *this, kGuarded);
        Step("goes in");
        // Simulated time stands still while any node is ready, so being passed over by the chooser
        // adds nothing here: the figure is the time spent waiting inside HeldLock.
        board_.result.longest_wait = std::max(board_.result.longest_wait, board_.now - asked);
        // The node stays in this set across a Step, which gives the others a chance to come in. A
        // second entry means the lock let two through.
        board_.inside.insert(id_);
        board_.Note(Name() + " is inside");
        if (board_.inside.size() > 1) board_.Fail("two nodes inside the lock at once");
        Step("comes out");
        board_.inside.erase(id_);
        lock.Unlock();
      }
    }
  } catch (const Killed&) {
    // Dead: what it left stays as it left it.
  } catch (const dozey::FileError& error) {
    board_.Fail(Name() + " ended on a file error: " + error.what());
  }
  std::lock_guard<std::mutex> lock(board_.mutex);
  // Done and the return of the baton are set together under the mutex. The scheduler waits for the
  // baton, so without this the run would stop here.
  state = State::Done;
  board_.running = -1;
  board_.changed.notify_all();
}

// Where a mail file's credits stand: every step's first line as a whole line, counted; a
// credit that begins anywhere but at the start of a line was glued onto a torn one.
std::map<std::string, int> CountCredits(Board& board, int player,
                                        const std::vector<std::vector<std::string>>& steps) {
  std::map<std::string, int> counts;
  const SimDisk::File* mail = board.disk.Find(MailPath(player));
  const std::string data = mail == nullptr ? "" : mail->data;
  for (const auto& step : steps) {
    const std::string whole = step.front() + "\r\n";
    // Makes the entry even when the line is not found, because the caller looks it up with at(),
    // which throws on a missing key.
    int& count = counts[step.front()];
    for (std::size_t at = data.find(step.front()); at != std::string::npos;
         at = data.find(step.front(), at + 1)) {
      if (at > 0 && data[at - 1] != '\n') {
        board.Fail("a credit of player " + std::to_string(player) + " glued onto a torn line");
      } else if (data.compare(at, whole.size(), whole) == 0) {
        // Counts only a line with its line end, so "A\r\nA" holds one credit A: the second was cut
        // off before it was complete.
        ++count;
      }
    }
  }
  return counts;
}

void CheckTheWayHome(Board& board, const SimulationSetup& setup) {
  const SimDisk::File* stamps = board.disk.Find(kGuarded);
  for (int player = 0; player < setup.players; ++player) {
    const auto steps = Steps(player);
    const std::map<std::string, int> counts = CountCredits(board, player, steps);
    const std::int32_t record = stamps == nullptr ? 0 : RecordIn(stamps->data, player + 1);
    // Beyond one credit, only a node whose gate found a claim may credit the day again: the
    // claim of a node killed or cut off before its stamp, or of one still writing.
    int may_credit = 1;
    for (const auto& node : board.nodes) {
      // Both flags are needed. If one node dies after its claim and a later one finds that claim
      // at its gate and claims in turn, the limit rises from 1 to 2; a node that claimed without
      // having seen a claim adds nothing.
      if (node->player == player && node->claimed && node->gate_saw_claim) ++may_credit;
    }
    const std::string who = "player " + std::to_string(player);
    for (const auto& step : steps) {
      const int count = counts.at(step.front());
      const int closed = board.lines_closed[player][step.front()];
      const int begun = board.lines_begun[player][step.front()];
      // The stamp may stand only once every step of the credit is in the mail. Otherwise the
      // player would be refused at the gate with part of the credit missing.
      if (record == kToday && count == 0) {
        board.Fail(who + " stamped without the credit " + step.front());
      }
      if (count > may_credit) {
        board.Fail(who + " credited " + std::to_string(count) + " times: " + step.front());
      }
      // A line whose append reached its close must be there, even after a cut, and no more may be
      // there than were begun. With 1 closed and 2 begun, 1 or 2 copies are accepted.
      if (count > begun || count < closed) {
        board.Fail(who + "'s mail holds " + std::to_string(count) + " of " +
                   std::to_string(closed) + " credits written, " + std::to_string(begun) +
                   " begun: " + step.front());
      }
    }
  }
}

// Picks a node and runs it to its next call, until every node is done: the steps of one run.
void Schedule(Board& board, const SimulationSetup& setup, Chooser& chooser,
              std::unique_lock<std::mutex>& lock) {
  int kills_left = setup.kills;
  int last = -1;
  const auto cut = [&] {
    board.cut_done = true;
    board.Note("the power is cut");
    for (auto& node : board.nodes) {
      if (!node->survivor && node->state != State::Done) {
        // Dead nodes stay parked and are still picked later. Each then throws out of its Step and
        // unwinds to Done.
        node->killed = true;
        ++board.result.killed;
      }
    }
    // The disk is settled before the survivors are let go, so they find only what outlasted the
    // cut. The chooser decides among the outcomes the disk offers.
    board.disk.PowerCut([&](int options) { return chooser.Keep(options); }, board.result.trace);
    if (const SimDisk::File* stamps = board.disk.Find(kGuarded)) {
      for (int player = 0; player < setup.players; ++player) {
        board.Note("record " + std::to_string(player + 1) + " after the cut: " +
                   std::to_string(RecordIn(stamps->data, player + 1)));
      }
    }
    for (auto& node : board.nodes) {
      if (node->survivor) node->state = State::Starting;
    }
    board.changed.notify_all();
  };
  for (;;) {
    // Nodes that have just been let go must first reach their opening Step. Choosing earlier would
    // make the set of ready nodes depend on real thread timing, and the run could not be repeated.
    board.changed.wait(lock, [&] {
      return board.running == -1 &&
             std::all_of(board.nodes.begin(), board.nodes.end(), [](const auto& node) {
               return node->state != State::Starting && node->state != State::Running;
             });
    });
    if (!board.result.failure.empty()) return;
    std::vector<int> ready;
    double first_wake = INFINITY;
    for (int id = 0; id < static_cast<int>(board.nodes.size()); ++id) {
      const Node& node = *board.nodes[id];
      if (node.state != State::Parked) continue;
      if (node.wake_at <= board.now) ready.push_back(id);
      first_wake = std::min(first_wake, node.wake_at);
    }
    if (ready.empty()) {
      if (first_wake != INFINITY) {
        // Nobody can act now, so time jumps to the earliest sleeper: at 4 s with nodes due at 5.5
        // and 7, the clock goes to 5.5.
        board.now = first_wake;
        continue;
      }
      // No node is parked any more. If a cut was asked for and has not come, it comes now, so the
      // survivors run in every such run that gets this far.
      if (!setup.power_cut || board.cut_done) return;
      cut();
      continue;
    }
    // Nodes that keep each other busy for ever would never end the loop, so running past the limit
    // is itself a failure.
    if (++board.result.steps > setup.max_steps) {
      board.Fail("no end after " + std::to_string(setup.max_steps) + " steps");
      return;
    }
    if (setup.power_cut && !board.cut_done && chooser.Cut()) {
      cut();
      continue;
    }
    // The chooser gets the place of the last node in the ready list, or -1 if that node is asleep
    // or done, and can so tell going on from switching.
    const auto current = std::find(ready.begin(), ready.end(), last);
    const int picked = ready[chooser.PickNode(
        static_cast<int>(ready.size()),
        current == ready.end() ? -1 : static_cast<int>(current - ready.begin()))];
    Node& node = *board.nodes[picked];
    // The chooser is asked last, so no decision is used up when no kill is left or the node is
    // dead already. For the exhaustive chooser each needless question would double the runs.
    if (kills_left > 0 && !node.killed && chooser.Kill()) {
      --kills_left;
      ++board.result.killed;
      node.killed = true;
      // The dead node never reaches its own erase in Run. Left in the set, it would make the next
      // holder look like a second one inside.
      board.inside.erase(picked);
      board.Note(node.Name() + " killed as it " + node.doing);
    }
    last = picked;
    board.running = picked;
    board.changed.notify_all();
  }
}

}  // namespace

SimulationResult Simulate(const SimulationSetup& setup, Chooser& chooser) {
  Board board;
  board.players = setup.players;
  // The lock is dated an hour back and has no living maker, so the nodes begin by waiting out a
  // dead lock.
  if (setup.stale_at_start) board.disk.Place(kLock, "K\r\n", kDeadNode, kEpochSeconds - 3600);
  if (setup.players > 0) {
    std::string stamps;
    // Every player's record begins at the day before, so the first gate does not refuse anyone.
    for (int player = 0; player < setup.players; ++player) stamps += RecordBytes(kToday - 1);
    board.disk.Place(kGuarded, stamps, kDeadNode, kEpochSeconds - 86400);
  }
  // The number of survivors. Without players there is one, which takes plain turns at the lock, as
  // player -1 tells Run.
  const int home = setup.players > 0 ? setup.players : 1;
  for (int id = 0; id < setup.nodes; ++id) {
    board.nodes.push_back(std::make_unique<Node>(board, id, setup.players > 0 ? id % home : -1,
                                                 false));
    board.nodes.back()->state = State::Starting;
  }
  // Survivors stay Unborn, with their threads waiting, until the cut lets them go.
  if (setup.power_cut) {
    for (int player = 0; player < home; ++player) {
      const int id = static_cast<int>(board.nodes.size());
      board.nodes.push_back(std::make_unique<Node>(board, id, setup.players > 0 ? player : -1,
                                                   true));
    }
  }
  std::vector<std::thread> threads;
  for (auto& node : board.nodes) {
    // A pointer of its own for each thread: the loop variable is gone by the time the thread runs.
    Node* running = node.get();
    threads.emplace_back([running, &board, &setup] {
      {
        std::unique_lock<std::mutex> lock(board.mutex);
        board.changed.wait(lock, [&] { return running->state != State::Unborn; });
      }
      running->Run(setup.rounds);
    });
  }
  {
    std::unique_lock<std::mutex> lock(board.mutex);
    Schedule(board, setup, chooser, lock);
    // Whatever has not run yet, or is parked still, dies where it stands.
    for (auto& node : board.nodes) {
      node->killed = true;
      // A thread whose node stays Unborn would wait for ever and the join below would not return.
      // Let go now, it finds itself killed at its first Step.
      if (node->state == State::Unborn) node->state = State::Starting;
    }
    for (auto& node : board.nodes) {
      board.changed.notify_all();
      board.changed.wait(lock, [&] {
        return node->state == State::Parked || node->state == State::Done;
      });
      if (node->state == State::Done) continue;
      board.running = static_cast<int>(&node - &board.nodes.front());
      board.changed.notify_all();
      board.changed.wait(lock, [&] { return node->state == State::Done; });
    }
  }
  for (std::thread& thread : threads) thread.join();
  // After a failure the run was broken off part way, so the checks of its end state would not mean
  // anything.
  if (!board.result.failure.empty()) return board.result;

  // Each death may cost two more counts: the dead node's lock, and a claim it left during a
  // take-over.
  const double bound = kCountSeconds * (1 + 2 * board.result.killed) +
                       kTurnSeconds * setup.nodes * setup.rounds;
  if (board.result.longest_wait > bound) {
    board.Fail("a node waited " + std::to_string(board.result.longest_wait) + " s, past " +
               std::to_string(bound));
  }
  if (setup.players > 0) CheckTheWayHome(board, setup);
  for (const auto& [path, id] : board.disk.Names()) {
    const int maker = board.disk.FileAt(id).maker;
    if (IsGuarded(path) || !board.result.failure.empty()) continue;
    if (maker != kDeadNode && !board.nodes[maker]->killed) {
      board.Fail(path + " left by node " + std::to_string(maker) + ", which lived");
    } else if (board.result.killed == 0) {
      board.Fail(path + " left with no node dead");
    }
  }
  return board.result;
}

unsigned long long SeededChooser::Next() {
  // splitmix64: every seed its own run.
  unsigned long long z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The count of ready nodes must not be 0; Schedule asks only when at least one is ready. The
// current node gets no preference.
int SeededChooser::PickNode(int ready, int) { return static_cast<int>(Next() % ready); }

// True about once in kill_odds_ draws. Each question uses up a draw, so the same seed repeats a
// run only if the questions come in the same order.
bool SeededChooser::Kill() { return Next() % kill_odds_ == 0; }

bool SeededChooser::Cut() { return Next() % cut_odds_ == 0; }

int SeededChooser::Keep(int options) { return static_cast<int>(Next() % options); }

// Replays the decisions kept from the last run and, past their end, adds new ones that start at
// choice 0. This relies on a run asking the same questions after the same answers. Once the
// allowed preemptions are used, a new preempting decision gets a single option, which keeps the
// number of runs finite in practice.
int ExhaustiveChooser::Decide(int options, bool preempting) {
  if (at_ == decisions_.size()) {
    const bool may_branch = !preempting || used_ < preemptions_;
    decisions_.push_back({0, may_branch ? options : 1, preempting});
  }
  const Decision& decision = decisions_[at_++];
  if (decision.preempting && decision.chosen > 0) ++used_;
  return decision.chosen;
}

int ExhaustiveChooser::PickNode(int ready, int current) {
  const int choice = Decide(ready, true);
  // With no current node the choice is already the place in the list. Any choice but the first
  // still counts towards the preemptions.
  if (current < 0) return choice;
  // The first choice goes on with the current node; the others preempt it, in order.
  if (choice == 0) return current;
  // Shifts the places before the current node by one, because choice 0 stands for the current node
  // itself. With 4 ready and the current one at 2, choices 0, 1, 2, 3 give places 2, 0, 1, 3.
  return choice <= current ? choice - 1 : choice;
}

bool ExhaustiveChooser::Kill() { return Decide(2, false) == 1; }

bool ExhaustiveChooser::Cut() { return Decide(2, false) == 1; }

int ExhaustiveChooser::Keep(int options) { return Decide(options, false); }

// Moves on to the next run, depth first, and is called after a run has filled the list. Used-up
// decisions drop off the end and the last one left goes up by one: choices 0 and 1 of two options
// each become the single choice 1, and the next run adds the rest anew. False means every
// combination has been tried.
bool ExhaustiveChooser::Next() {
  while (!decisions_.empty() && decisions_.back().chosen + 1 >= decisions_.back().options) {
    decisions_.pop_back();
  }
  if (decisions_.empty()) return false;
  ++decisions_.back().chosen;
  // Back to the start of the list, with no preemption counted, so that the next run replays the
  // kept choices from its first question.
  at_ = 0;
  used_ = 0;
  return true;
}

// The choices of the current run in order, with nothing between them: 0, 2 and 1 give "021".
std::string ExhaustiveChooser::Choices() const {
  std::string choices;
  for (const Decision& decision : decisions_) choices += std::to_string(decision.chosen);
  return choices;
}
