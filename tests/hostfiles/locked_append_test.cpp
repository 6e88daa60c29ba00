#include "hostfiles/locked_append.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/files/file_ops.h"
#include "support/test_door.h"

namespace {

using namespace std::string_literals;

const std::string kCredit = "Ann Lee has transfered 500 gold to your account.";

// What a power cut leaves at the end of a shared file: the new lines always begin on a line
// of their own, and every byte that was there stays.
TEST(LockedAppend, NewLinesNeverGlueOntoALineACutLeftUnended) {
  struct Case {
    const char* what;
    std::string before, after;
  };
  const std::string lines = kCredit + "\r\n`b500\r\n";
  for (const Case& c : {
           Case{"a missing file", "<none>", lines},
           Case{"an empty file", "", lines},
           Case{"whole lines", "`E120\r\n", "`E120\r\n" + lines},
           Case{"a line cut short", "Ann Leeaa has transfered 50",
                "Ann Leeaa has transfered 50\r\n" + lines},
           Case{"a line end cut after its CR", "`E120\r", "`E120\r\n" + lines},
           Case{"zeros where the bytes had not reached the disk", "`E120\r\n\0\0\0\0"s,
                "`E120\r\n\0\0\0\0\r\n"s + lines},
           Case{"a line cut short, then zeros", "`E12\0\0"s, "`E12\0\0\r\n"s + lines},
           Case{"a line ended by a bare LF", "`E120\n", "`E120\n" + lines},
       }) {
    TestDoor t;
    const std::string mail = t.Path("MAIL7.DAT");
    if (c.before != "<none>") std::ofstream(mail, std::ios::binary) << c.before;
    dozey::AppendLinesLocked(t.door.term, mail, {kCredit, "`b500"}, dozey::Durability::OnDisk);
    EXPECT_EQ(dozey::ReadWholeFile(mail), c.after) << c.what;
  }
}

}  // namespace
