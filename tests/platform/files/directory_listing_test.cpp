#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "hostfiles/lock_file.h"
#include "hostfiles/lock_test_terminal.h"
#include "platform/files/host_path.h"
#include "platform/files/temporary_file.h"
#include "support/platform_test_kit.h"

// How often the host directory is read. A directory of thousands of mail files must not be
// listed for any name the door looks up, nor for any lock it takes but a stale one.

namespace {

std::atomic<int> g_listings{0};

}  // namespace

// Every directory listing of this test program passes through here and is counted.
extern "C" DIR* opendir(const char* name) {
  using Open = DIR* (*)(const char*);
  static const Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "opendir"));
  ++g_listings;
  return real(name);
}

namespace {

using dozey::HostPath;

void Touch(const std::string& path) { std::ofstream(path) << "x"; }

struct Lookup {
  std::vector<std::string> present;
  std::string asked;
  std::string found;
};

TEST(DirectoryListing, ANameIsFoundOrMissedWithoutAListing) {
  const Lookup lookups[] = {
      {{"DOZEY.DTE"}, "DOZEY.DTE", "DOZEY.DTE"},
      {{"LOGNOW.TXT"}, "LogNow.TXT", "LOGNOW.TXT"},
      {{"Mail3.Dat", "MAIL3.DAT"}, "Mail3.Dat", "MAIL3.DAT"},
      // Every letter found in its other case too, as a directory that ignores case shows it.
      {{"Mail3.Dat", "mAIL3.dAT"}, "Mail3.Dat", "Mail3.Dat"},
      {{"INFO.1"}, "INFO.1", "INFO.1"},
      {{"lognow.txt"}, "LogNow.TXT", "lognow.txt"},
      {{"lognow.txt", "Lognow.txt"}, "LogNow.TXT", "lognow.txt"},
      // Another program's mixture of cases is not one of the spellings looked for.
      {{"Lognow.txt"}, "LogNow.TXT", "LOGNOW.TXT"},
      {{"Mail12.Dat"}, "MAIL12.DAT", "MAIL12.DAT"},
      {{"INFO.10"}, "info.1", "INFO.1"},
      {{}, "MAIL7.DAT", "MAIL7.DAT"},
      {{}, "DOZEY.CFG", "DOZEY.CFG"},
  };
  for (const Lookup& lookup : lookups) {
    TempDir dir;
    for (const std::string& name : lookup.present) Touch(dir / name);
    const int before = g_listings;
    EXPECT_EQ(HostPath(dir.slash(), lookup.asked), dir / lookup.found) << lookup.asked;
    EXPECT_EQ(g_listings, before) << lookup.asked;
  }
}

TEST(DirectoryListing, AFileAnotherNodeMakesBetweenLookupsIsFound) {
  TempDir dir;
  EXPECT_EQ(HostPath(dir.slash(), "Mail9.Dat"), dir / "MAIL9.DAT");
  Touch(dir / "mail9.dat");
  EXPECT_EQ(HostPath(dir.slash(), "Mail9.Dat"), dir / "mail9.dat");
  Touch(dir / "MAIL9.DAT");
  EXPECT_EQ(HostPath(dir.slash(), "Mail9.Dat"), dir / "MAIL9.DAT");
}

TEST(DirectoryListing, LocksAreTakenWithoutAListingAndAStaleOneIsTakenOverWithOne) {
  LockTestTerminal t;
  const int before = g_listings;
  for (const char* guarded : {"DOZEY.DTE", "lognow.txt", "MAIL7.DAT", "DOZEY.DTE"}) {
    dozey::FileLock lock(t.term, t.Path(guarded));
    lock.Unlock();
  }
  EXPECT_EQ(g_listings - before, 0);
  std::ofstream(t.Path("DOZEY.DTX")) << "K\r\n";
  std::ofstream(t.Path("DEBUG.MUL")) << "";  // where the take-over is logged
  dozey::FileLock lock(t.term, t.Path("DOZEY.DTE"));
  EXPECT_EQ(g_listings - before, 1) << "the look for what the dead node left";
}

}  // namespace
