// A board's directory holds a mail file for every player WYRM has ever had. A visit must
// cost no more there than in an empty one, so it never reads the directory: every file is
// looked for by its spellings, also the mail file that is not there yet.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"
#include "e2e/whole_visit.h"

namespace {

constexpr int kMailFiles = 2000;

std::string Strace() {
  for (const char* path : {"/usr/bin/strace", "/bin/strace"}) {
    if (access(path, X_OK) == 0) return path;
  }
  return "";
}

// The directory reads (getdents64) the trace counted, of every process of the run.
int DirectoryReads(const std::string& trace) {
  std::ifstream in(trace);
  std::string line;
  int reads = 0;
  while (std::getline(in, line)) {
    if (line.find("getdents") != std::string::npos) ++reads;
  }
  return reads;
}

TEST(CrowdedDirectory, AWholeVisitReadsNoDirectory) {
  const std::string strace = Strace();
  if (strace.empty()) GTEST_SKIP() << "no strace: sudo apt-get install -y strace";
  const char* emulator = std::getenv("DOZEY_E2E_EMULATOR");
  if (emulator != nullptr && *emulator != '\0') GTEST_SKIP() << "counts the native door only";
  HostDir host;
  PrepareWholeVisit(host, "", "57600", "FOSSIL");
  // The settings under their lower-case name: the upper-case one is looked for in vain first.
  const std::string settings = host.Read("DOZEY.CFG");
  std::remove(host.File("DOZEY.CFG").c_str());
  host.Write("dozey.cfg", settings);
  for (int player = 2; player <= kMailFiles; ++player) {
    // Some another program spelt its own way; none is the visiting player's.
    const std::string name = player % 10 == 0 ? "Mail" + std::to_string(player) + ".Dat"
                                              : "MAIL" + std::to_string(player) + ".DAT";
    host.Write(name, "`b1\r\n");
  }
  const std::string trace = host.File("trace.txt");
  PtyProgram program = host.Door({"1"});
  program.args = {"-f", "-qq", "-e", "trace=getdents64,getdents", "-o", trace, program.path, "1"};
  program.path = strace;
  // A sanitizer build's leak check cannot run under a tracer, and would fail the run.
  program.env.push_back("ASAN_OPTIONS=detect_leaks=0");
  PtySession door(program);
  BoardConnectionEnds ends(door);
  ASSERT_NO_FATAL_FAILURE(WalkWholeVisit(ends));
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  ExpectWholeVisitHandedOver(host);
  std::ifstream probe(trace);
  ASSERT_TRUE(probe.good()) << "strace wrote no trace (ptrace not allowed here?)";
  EXPECT_EQ(DirectoryReads(trace), 0) << host.Read("trace.txt");
}

}  // namespace
