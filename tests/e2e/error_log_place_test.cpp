// Where the line for the sysop goes when the working directory cannot take it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"

namespace {

// Every line in `log` that begins with `start`.
int LinesBeginning(const std::string& log, const std::string& start) {
  int count = 0;
  std::size_t line = 0;
  while (line < log.size()) {
    if (log.compare(line, start.size(), start) == 0) ++count;
    const std::size_t end = log.find('\n', line);
    if (end == std::string::npos) break;
    line = end + 1;
  }
  return count;
}

TEST(ErrorLog, AWorkingDirectoryThatCannotTakeTheLinesSendsThemToTheProgramsDirectoryOnceSaid) {
  HostDir host;
  HostDir elsewhere;
  // A directory stands where the log would be: nobody can append to it, not even root.
  ASSERT_EQ(mkdir(elsewhere.File("DEBUG.MUL").c_str(), 0755), 0);
  // Two lines in one run: the settings' bound, then the error that ends it.
  host.Write("DOZEY.CFG", std::string(70 * 1024, ';'));
  PtySession door(host.Door({"3"}, elsewhere.path()));
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  const std::string log = host.Read("DEBUG.MUL");
  EXPECT_EQ(log.rfind("the working directory's DEBUG.MUL cannot take this run's lines: "
                      "cannot open for appending ./DEBUG.MUL: ",
                      0),
            0u)
      << log;
  EXPECT_EQ(LinesBeginning(log, "the working directory's DEBUG.MUL"), 1) << log;
  EXPECT_EQ(LinesBeginning(log, host.File("DOZEY.CFG") + " is longer than"), 1) << log;
  EXPECT_EQ(LinesBeginning(log, "cannot open " + host.File("INFO.3") +
                                    ": No such file or directory   Date >"),
            1)
      << log;
}

}  // namespace
