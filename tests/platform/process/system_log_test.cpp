/*
 * Whether standard error may be written to without the text reaching the caller is decided by what
 * descriptors 0, 1 and 2 lead to. Each case arranges the three in a child process, asks there, and
 * compares the answer with the expected one. The parent only looks at the child's exit status.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/process/system_log.h"
#include "support/child_process.h"

namespace {

// What standard input, output and error lead to, in a child of their own.
struct Descriptors {
  const char* name;
  std::function<void()> arrange;  // in the child: sets up 0, 1 and 2
  // The answer expected: true when error output goes somewhere other than the caller's line.
  bool apart;
};

// GoogleTest finds this by its name and prints the case's name instead of its raw bytes.
void PrintTo(const Descriptors& case_, std::ostream* out) { *out << case_.name; }

void AllOn(int fd) {
  for (int target = 0; target <= 2; ++target) dup2(fd, target);
}

class StandardError : public testing::TestWithParam<Descriptors> {};

TEST_P(StandardError, StandsApartOnlyWhenItIsNotTheCallersLine) {
  const Descriptors& param = GetParam();
  const pid_t child = Spawn([&param] {
    param.arrange();
    // The throw is how a wrong answer leaves the child, where the parent expects a status of 0.
    if (dozey::StandardErrorStandsApart() != param.apart) throw std::runtime_error("wrong");
  });
  EXPECT_EQ(WaitFor(child, 10), 0) << param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StandardError,
    testing::Values(
        Descriptors{"OneSocketForAll",
                    [] {
                      int pair[2];
                      socketpair(AF_UNIX, SOCK_STREAM, 0, pair);
                      AllOn(pair[0]);
                    },
                    false},
        Descriptors{"OnePtyUnderTwoOpenings",
                    [] {
                      int master = -1;
                      int slave = -1;
                      char name[64];
                      openpty(&master, &slave, name, nullptr, nullptr);
                      AllOn(slave);
                      // Opening the terminal again by name gives a separate open file on the same
                      // device, so the two must be recognised as one line. O_NOCTTY keeps it from
                      // becoming the controlling terminal.
                      dup2(open(name, O_RDWR | O_NOCTTY), 2);
                    },
                    false},
        Descriptors{"SocketWithItsOwnLogFile",
                    [] {
                      int pair[2];
                      socketpair(AF_UNIX, SOCK_STREAM, 0, pair);
                      AllOn(pair[0]);
                      int log[2];
                      pipe(log);
                      dup2(log[1], 2);
                    },
                    true},
        Descriptors{"PtyWithTheBoardsLogFile",
                    [] {
                      int master = -1;
                      int slave = -1;
                      openpty(&master, &slave, nullptr, nullptr, nullptr);
                      AllOn(slave);
                      // /dev/null is a character device just as the terminal is, so the kind of
                      // file alone does not settle the answer.
                      dup2(open("/dev/null", O_WRONLY), 2);
                    },
                    true}),
    [](const testing::TestParamInfo<Descriptors>& info) { return info.param.name; });

}  // namespace
