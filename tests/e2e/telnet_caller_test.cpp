// A caller whose TCP connection the board hands over as it is, telnet and all: the door's
// standard input and output are one socket.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"
#include "e2e/under_emulator.h"
#include "e2e/whole_visit.h"
#include "support/child_process.h"
#include "support/pty_session.h"

namespace {

using namespace std::string_view_literals;

// The door on one end of a socket pair, the test as the telnet client on the other.
class TelnetCaller {
 public:
  TelnetCaller(const HostDir& host, const std::string& node) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
      throw std::runtime_error("socketpair failed");
    }
    std::vector<std::string> command = ProgramCommand(host.File("dozey"), {node});
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string dir = host.path();
    pid_ = Spawn([&] {
      const int quiet = open("/dev/null", O_RDWR);
      if (chdir(dir.c_str()) != 0 || dup2(ends[0], 0) < 0 || dup2(ends[0], 1) < 0 ||
          dup2(quiet, 2) < 0) {
        _exit(2);
      }
      setsid();
      execv(argv[0], argv.data());
      _exit(3);
    });
    close(ends[0]);
    socket_ = ends[1];
  }
  ~TelnetCaller() {
    if (socket_ >= 0) close(socket_);
    if (pid_ > 0) WaitFor(pid_, 5);
  }

  void Send(std::string_view bytes) const {
    if (write(socket_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("write to the door failed");
    }
  }
  // True once `text` has come (anywhere from byte `from` of what came), false at the time-out.
  bool ReadUntil(std::string_view text, int timeout_ms, std::size_t from = 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (received_.find(text, from) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
      if (left <= 0) return false;
      pollfd entry{socket_, POLLIN, 0};
      if (poll(&entry, 1, static_cast<int>(left)) <= 0) continue;
      char chunk[4096];
      const ssize_t n = read(socket_, chunk, sizeof chunk);
      if (n <= 0) return received_.find(text, from) != std::string::npos;
      received_.append(chunk, static_cast<std::size_t>(n));
    }
    return true;
  }
  // The door's wait status once it has ended, -1 when it had to be killed.
  int Wait() {
    const int status = WaitFor(pid_, kExitTimeoutMs / 1000.0);
    pid_ = -1;
    return status;
  }

  const std::string& received() const { return received_; }

  // Streams `count` copies of `byte` as fast as the door takes them; false when it stops
  // taking them for `patience_ms`.
  bool Stream(char byte, std::size_t count, int patience_ms) const {
    const std::string chunk(64 * 1024, byte);
    while (count > 0) {
      pollfd entry{socket_, POLLOUT, 0};
      if (poll(&entry, 1, patience_ms) <= 0) return false;
      const ssize_t n = send(socket_, chunk.data(), std::min(count, chunk.size()), MSG_DONTWAIT);
      if (n > 0) count -= static_cast<std::size_t>(n);
    }
    return true;
  }
  // A line of the door's /proc status in KiB ("VmHWM", "VmRSS"); -1 when it cannot be read.
  long StatusKiB(const std::string& name) const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int socket_ = -1;
  std::string received_;
};

class TelnetSocket : public testing::Test {
 protected:
  void SetUp() override { PrepareWholeVisit(host, "", "38400", "SOCKET"); }

  HostDir host;
};

TEST_F(TelnetSocket, CommandsNeverReachAPromptOrTheNewsAnd255IsDoubled) {
  TelnetCaller caller(host, "1");
  ASSERT_TRUE(caller.ReadUntil("Whatever do you do, ", kScreenTimeoutMs)) << caller.received();
  EXPECT_EQ(caller.received().rfind("\xff\xfb\x01\xff\xfb\x03", 0), 0u)
      << "WILL ECHO and WILL SUPPRESS-GO-AHEAD come first";
  // The client's answers and its own offers, as a telnet client sends them at the start.
  caller.Send("\xff\xfd\x01\xff\xfd\x03\xff\xfb\x18\xff\xfa\x18\x00xterm\xff\xf0"sv);
  caller.Send("E");
  ASSERT_TRUE(caller.ReadUntil("Your command, ", kScreenTimeoutMs)) << caller.received();
  caller.Send("M");
  ASSERT_TRUE(caller.ReadUntil("Make announcement (Y/N)?", kScreenTimeoutMs));
  caller.Send("Y");
  ASSERT_TRUE(caller.ReadUntil("Enter message now..blank line quits!", kScreenTimeoutMs));
  ASSERT_TRUE(caller.ReadUntil(">", kScreenTimeoutMs, caller.received().rfind("quits!")));
  const std::size_t line_starts = caller.received().size();
  // An interrupt, a negotiation and a NOP amid the line; IAC IAC is the CP437 blank 255.
  caller.Send("Hi\xff\xf4 th\xff\xfd\x01" "ere\xff\xf1\xff\xff!\r\n\r\n"sv);
  ASSERT_TRUE(caller.ReadUntil("Your command, ", kScreenTimeoutMs, line_starts))
      << caller.received().substr(line_starts);
  EXPECT_NE(caller.received().find("Hi there\xff\xff!", line_starts), std::string::npos)
      << "the echo of 255 is doubled";
  caller.Send("Q");
  ASSERT_TRUE(caller.ReadUntil(std::string(kFarewell) + "Demo Board", kScreenTimeoutMs,
                               line_starts));
  const int status = caller.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  EXPECT_EQ(host.Read("LOGNOW.TXT").rfind("Ann announces...\r\n  Hi there\xff!\r\n", 0), 0u)
      << host.Read("LOGNOW.TXT");
  EXPECT_EQ(host.DayStamp(2), TodayNumber());
}

// A board that has dealt with telnet itself hands over plain bytes: nothing is offered, and a
// byte 255 is a key like any other both ways.
TEST_F(TelnetSocket, WithTelnetNoTheSocketCarriesPlainBytes) {
  host.Write("DOZEY.CFG", "BoardName=Demo Board\r\nTelnet=No\r\n");
  TelnetCaller caller(host, "1");
  ASSERT_TRUE(caller.ReadUntil("Whatever do you do, ", kScreenTimeoutMs)) << caller.received();
  EXPECT_EQ(caller.received().find('\xff'), std::string::npos) << "nothing offered";
  caller.Send("E");
  ASSERT_TRUE(caller.ReadUntil("Your command, ", kScreenTimeoutMs)) << caller.received();
  caller.Send("M");
  ASSERT_TRUE(caller.ReadUntil("Make announcement (Y/N)?", kScreenTimeoutMs));
  caller.Send("Y");
  ASSERT_TRUE(caller.ReadUntil("Enter message now..blank line quits!", kScreenTimeoutMs));
  ASSERT_TRUE(caller.ReadUntil(">", kScreenTimeoutMs, caller.received().rfind("quits!")));
  const std::size_t line_starts = caller.received().size();
  caller.Send("Hi\xff\xfb!\r\r"sv);
  ASSERT_TRUE(caller.ReadUntil("Your command, ", kScreenTimeoutMs, line_starts))
      << caller.received().substr(line_starts);
  EXPECT_NE(caller.received().find("Hi\xff\xfb!", line_starts), std::string::npos)
      << "the echo of 255 goes once";
  EXPECT_EQ(caller.received().find("\xff\xff", line_starts), std::string::npos);
  caller.Send("Q");
  ASSERT_TRUE(caller.ReadUntil(std::string(kFarewell) + "Demo Board", kScreenTimeoutMs,
                               line_starts));
  const int status = caller.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(host.Read("LOGNOW.TXT").rfind("Ann announces...\r\n  Hi\xff\xfb!\r\n", 0), 0u)
      << host.Read("LOGNOW.TXT");
}

// What a paused caller streams meanwhile waits in a bounded store, so the node stays small.
TEST_F(TelnetSocket, TheCallersXoffPausesTheScreenUntilXonWhateverItStreamsMeanwhile) {
  TelnetCaller caller(host, "1");
  ASSERT_TRUE(caller.ReadUntil("Whatever do you do, ", kScreenTimeoutMs)) << caller.received();
  caller.Send("\x13" "E");
  EXPECT_FALSE(caller.ReadUntil("Your command, ", 1500)) << "the square waits for the XON";
  ASSERT_TRUE(caller.Stream('~', 64u << 20, kScreenTimeoutMs)) << "the paused door reads on";
  const long peak_kib = caller.StatusKiB("VmHWM");
  ASSERT_GT(peak_kib, 0);
  // Under qemu-user the emulator's own memory counts in the node's figure, and under the
  // sanitizers their shadow memory does; a store without bound would still pass 64 MiB there.
#if defined(__SANITIZE_ADDRESS__)
  const bool grown_by_tools = true;
#else
  const bool grown_by_tools = UnderEmulator();
#endif
  const long bound_kib = grown_by_tools ? 32 * 1024 : 8 * 1024;
  EXPECT_LT(peak_kib, bound_kib) << "resident peak after 64 MiB while paused, KiB";
  caller.Send("\x11");
  ASSERT_TRUE(caller.ReadUntil("Your command, ", kScreenTimeoutMs)) << caller.received();
  caller.Send("Q");
  ASSERT_TRUE(caller.ReadUntil(std::string(kFarewell) + "Demo Board", kScreenTimeoutMs));
  const int status = caller.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
