// Where the line for the sysop goes when the working directory cannot take it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"

namespace {

TEST(ErrorLog, AWorkingDirectoryThatCannotTakeTheLineSendsItToTheProgramsDirectory) {
  HostDir host;
  HostDir elsewhere;
  // A directory stands where the log would be: nobody can append to it, not even root.
  ASSERT_EQ(mkdir(elsewhere.File("DEBUG.MUL").c_str(), 0755), 0);
  PtySession door(host.Door({"3"}, elsewhere.path()));
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  const std::string log = host.Read("DEBUG.MUL");
  EXPECT_EQ(log.rfind("cannot open " + host.File("INFO.3") + ": No such file or directory   Date >", 0),
            0u)
      << log;
}

}  // namespace
