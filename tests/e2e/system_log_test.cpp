// A node whose account cannot write WYRM's directory is not bounced in silence: the reason
// goes to the system log and to standard error, where that is not the caller's screen.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"
#include "e2e/under_emulator.h"

namespace {

// A system log of the test's own: a datagram socket, which the door's /dev/log points at in
// a mount namespace of its own (an overlay on /dev, the terminals moved back in).
class SystemLogListener {
 public:
  explicit SystemLogListener(const std::string& path) : path_(path) {
    socket_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("cannot bind " + path);
    }
    chmod(path.c_str(), 0666);
    const timeval wait{2, 0};
    setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  }
  ~SystemLogListener() {
    close(socket_);
    unlink(path_.c_str());
  }
  // Every message that came, one a line; stops once none comes for two seconds.
  std::string Messages() {
    std::string all;
    char message[2048];
    for (ssize_t got; (got = recv(socket_, message, sizeof message, 0)) > 0;) {
      all.append(message, static_cast<std::size_t>(got)).append("\n");
    }
    return all;
  }

 private:
  std::string path_;
  int socket_ = -1;
};

// The shell lines that give the door the test's system log and run it as nobody.
std::string AsNobodyWithTheTestsLog(const HostDir& scratch, const std::string& door) {
  const std::string dir = scratch.path();
  return "mkdir " + dir + "/upper " + dir + "/work " + dir + "/pts && " +
         "mount --rbind /dev/pts " + dir + "/pts && " +
         "mount -t overlay dev -o lowerdir=/dev,upperdir=" + dir + "/upper,workdir=" + dir +
         "/work /dev && mount --move " + dir + "/pts /dev/pts && ln -s " + dir +
         "/log /dev/log && chown 65534 \"$(tty)\" && " +
         "exec setpriv --reuid=65534 --regid=65534 --clear-groups " + door;
}

TEST(SystemLog, ANodeThatCannotWriteWyrmsDirectoryIsLoggedOnStandardErrorAndTheSystemLog) {
  SKIP_UNDER_EMULATOR(kStartedByAShell);
  if (geteuid() != 0 || std::system("command -v setpriv >/dev/null && unshare --mount true") != 0) {
    GTEST_SKIP() << "needs root (to run the door as another account), setpriv and unshare";
  }
  HostDir host;
  HostDir scratch;
  // The board's account may read and run everything here, but write nothing.
  host.Write("INFO.3", DropFile().Text());
  host.WriteDayStamps(500, kInstallStamp);
  ASSERT_EQ(chmod(host.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(scratch.path().c_str(), 0777), 0);
  SystemLogListener log(scratch.File("log"));

  for (const bool stderr_apart : {true, false}) {
    const std::string door =
        "./dozey 3" + (stderr_apart ? " 2>" + scratch.File("stderr") : std::string());
    PtySession session(PtyProgram{
        "/usr/bin/unshare",
        {"--mount", "/bin/sh", "-c", AsNobodyWithTheTestsLog(scratch, door)},
        host.path(),
        TerminalEnvironment()});
    ExpectCleanExit(session.WaitForExit(kExitTimeoutMs));

    const std::string reason = "node 3: cannot ";
    const std::string logged = log.Messages();
    EXPECT_NE(logged.find("dozey["), std::string::npos) << logged;
    EXPECT_NE(logged.find(reason), std::string::npos) << logged;
    EXPECT_NE(logged.find("Permission denied (DEBUG.MUL could not take it: "), std::string::npos)
        << logged;
    EXPECT_FALSE(host.Exists("DEBUG.MUL"));
    if (stderr_apart) {
      const std::string said = scratch.Read("stderr");
      EXPECT_EQ(said.rfind("dozey: " + reason, 0), 0u) << said;
      EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    } else {
      // Standard error is the caller's screen here: it stays quiet.
      EXPECT_EQ(session.output().find("dozey: "), std::string::npos) << session.output();
    }
    std::system(("rm -rf " + scratch.File("upper") + " " + scratch.File("work") + " " +
                 scratch.File("pts") + " " + scratch.File("stderr")).c_str());
  }
}

}  // namespace
