// The log of visits' own lock, DOZEY.LOX, left standing by a node: the visit's line is written
// all the same and the program ends at once, for WYRM waits on it.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <chrono>
#include <ctime>
#include <string>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"

namespace {

constexpr const char* kLine = "Node 6 player unknown: error, nothing handed over";

struct Case {
  const char* name;
  long age_seconds;      // of the lock file left standing
  bool logged_in_place;  // the line in DOZEY.LOG, else in DEBUG.MUL
};

TEST(VisitLogLock, ALockLeftOnTheLogNeverHoldsTheProgramBack) {
  const Case cases[] = {
      {"left an hour ago by a node that died: taken over at once", 3600, true},
      {"held by a live node that does not let go", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostDir host;
    host.Write("DOZEY.LOX", "K\r\n");
    const timeval made[2] = {{time(nullptr) - c.age_seconds, 0},
                             {time(nullptr) - c.age_seconds, 0}};
    ASSERT_EQ(utimes(host.File("DOZEY.LOX").c_str(), made), 0);
    const auto start = std::chrono::steady_clock::now();
    PtySession door(host.Door({"6"}));  // no drop file: the visit ends on the error
    ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took.count(), 5.0) << "the node waited on the log's lock";
    const std::string debug = host.Read("DEBUG.MUL");
    if (c.logged_in_place) {
      EXPECT_NE(host.Read("DOZEY.LOG").find(kLine), std::string::npos) << host.Read("DOZEY.LOG");
      EXPECT_NE(debug.find("stale lock taken over: "), std::string::npos) << debug;
      EXPECT_FALSE(host.Exists("DOZEY.LOX"));
    } else {
      EXPECT_FALSE(host.Exists("DOZEY.LOG"));
      EXPECT_NE(debug.find(std::string("the log of visits is locked: ") + kLine),
                std::string::npos)
          << debug;
      EXPECT_EQ(host.Read("DOZEY.LOX"), "K\r\n") << "the live node's lock is left to it";
    }
  }
}

}  // namespace
