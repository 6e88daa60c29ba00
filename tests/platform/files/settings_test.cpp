/*
 * Settings are checked on two levels: ParseSettings turns text into values, and ReadSettings finds
 * the file in a directory and bounds how much of it is read. Most tests feed text straight to the
 * parser and compare fields. The common rule is that a line which cannot be understood changes
 * nothing, so the default or an earlier good value stands.
 */
#include "platform/files/settings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "support/platform_test_kit.h"

namespace {

using dozey::ParseSettings;

TEST(Settings, DefaultsWithoutAFile) {
  TempDir dir;
  const dozey::Settings settings = dozey::ReadSettings(dir.slash());
  EXPECT_EQ(settings.BoardName, "the BBS");
  // Without a setting, port n maps to ttyS(n - 1), as DOS counts its ports from 1 and Linux from
  // 0.
  EXPECT_EQ(settings.ComDevice(1), "/dev/ttyS0");
  EXPECT_EQ(settings.ComDevice(4), "/dev/ttyS3");
}

TEST(Settings, KeysIgnoreCaseBlanksAndComments) {
  // Line ends of both kinds are mixed here, and a semicolon after a value starts a comment that
  // must not become part of the name.
  const dozey::Settings settings = ParseSettings(
      "; the board\r\n"
      "  boardNAME =  The Grey Tower  ; where we are\r\n"
      "com2=/dev/pts/7\n"
      "COM12 = /dev/ttyUSB0\n");
  EXPECT_EQ(settings.BoardName, "The Grey Tower");
  EXPECT_EQ(settings.ComDevice(2), "/dev/pts/7");
  EXPECT_EQ(settings.ComDevice(12), "/dev/ttyUSB0");
  EXPECT_EQ(settings.ComDevice(1), "/dev/ttyS0");
}

// An empty board name counts as malformed. The port number must be a whole positive number that
// fits its type, with nothing after it. The last line has no line end and must still be read.
TEST(Settings, MalformedLinesAreIgnored) {
  const dozey::Settings settings = ParseSettings(
      "BoardName\n"
      "=value\n"
      "BoardName=\n"
      "COM0=/dev/zero\n"
      "COM-1=/dev/a\n"
      "COMX=/dev/b\n"
      "COM1x=/dev/c\n"
      "COM99999999999999=/dev/d\n"
      "Colour=blue\n"
      "COM3=/dev/good");
  EXPECT_EQ(settings.BoardName, "the BBS");
  EXPECT_EQ(settings.com_devices.size(), 1u);
  EXPECT_EQ(settings.ComDevice(3), "/dev/good");
}

TEST(Settings, TheCallersCharsetIsCodePage437UnlessUtf8IsAskedFor) {
  struct Case {
    const char* text;
    bool utf8;
  };
  // The Latin-1 case shows that an unknown charset does not reset the choice: the UTF-8 line
  // before it still holds, whereas a later CP437 does switch back.
  for (const Case& c : {Case{"", false}, Case{"CallerCharset=UTF-8\n", true},
                        Case{"callercharset = utf8 ; no board conversion\n", true},
                        Case{"CallerCharset=UTF-8\nCallerCharset=CP437\n", false},
                        Case{"CallerCharset=UTF-8\nCallerCharset=Latin-1\n", true},
                        Case{"CallerCharset=ISO-8859-1\n", false}}) {
    EXPECT_EQ(ParseSettings(c.text).caller_utf8, c.utf8) << c.text;
  }
}

TEST(Settings, TheLastOfTwoLinesCounts) {
  EXPECT_EQ(ParseSettings("BoardName=One\nBOARDNAME=Two\n").BoardName, "Two");
}

TEST(Settings, IdleMinutesAreAWholeNumberAndOffByDefault) {
  EXPECT_EQ(ParseSettings("").IdleMinutes, 0);
  EXPECT_EQ(ParseSettings("idleminutes = 5 ; five\r\n").IdleMinutes, 5);
  // The last value would fit an int, so a range limit refuses it, not overflow. Refused values
  // leave 0, which is off.
  for (const char* bad : {"IdleMinutes=-1", "IdleMinutes=5m", "IdleMinutes=2.5",
                          "IdleMinutes=99999999999999999999", "IdleMinutes=1000000"}) {
    EXPECT_EQ(ParseSettings(bad).IdleMinutes, 0) << bad;
  }
}

TEST(Settings, FileIsFoundInUpperOrLowerCaseOnly) {
  TempDir dir;
  std::ofstream(dir / "Dozey.cfg") << "BoardName=Mixed Case Board\r\n";
  EXPECT_EQ(dozey::ReadSettings(dir.slash()).BoardName, "the BBS")
      << "another mixture of cases is not looked for";
  // Both files now exist side by side, and the lower-case one is taken. This needs a file system
  // that tells cases apart.
  std::ofstream(dir / "dozey.cfg") << "BoardName=Lower Case Board\r\n";
  EXPECT_EQ(dozey::ReadSettings(dir.slash()).BoardName, "Lower Case Board");
}

// The board's name reaches every caller's screen and the sysop's: no byte of it may clear,
// move or query them. Its code-page letters stay.
TEST(Settings, TheBoardsNameLosesItsControlBytes) {
  struct Case {
    const char* text;
    const char* name;
  };
  // Only the control bytes go, so the printable rest of an escape sequence stays as harmless text.
  // Bytes from 0x80 up are kept, 0x7f is dropped, and a name with nothing left falls back to the
  // default.
  for (const Case& c :
       {Case{"BoardName=\x1b[2J\x1b[?1049hGrey\x1b[6n Tower\r\n", "[2J[?1049hGrey[6n Tower"},
        Case{"BoardName=The \x82\xa0\xfe Inn\x7f\x07\x08\n", "The \x82\xa0\xfe Inn"},
        Case{"BoardName=\x1b\x1b\n", "the BBS"}}) {
    EXPECT_EQ(ParseSettings(c.text).BoardName, c.name) << c.text;
  }
}

// A DOZEY.CFG of gigabytes costs a start no more than 64 KiB: what lies past the bound, and
// the line it cuts through, is never read, and the sysop is told.
TEST(Settings, AHugeFileIsReadOnlyUpToItsBound) {
  TempDir dir;
  const std::string path = dir / "DOZEY.CFG";
  std::string text = "BoardName=Near\r\n";
  // The first line takes 16 bytes, and the filler brings the text to 65534, leaving room for only
  // two bytes of the next line before the bound at 65536. That line is therefore dropped, and the
  // message names 65534.
  text += std::string(dozey::kSettingsReadLimit - text.size() - 4, ';') + "\r\n";
  text += "BoardName=Cut in half\r\nBoardName=Far\r\n";
  std::ofstream(path, std::ios::binary) << text;
  ASSERT_EQ(truncate(path.c_str(), 2LL << 30), 0);  // sparse: two gigabytes that take no disk
  const dozey::Settings settings = dozey::ReadSettings(dir.slash());
  EXPECT_EQ(settings.BoardName, "Near");
  EXPECT_EQ(settings.left_unread,
            path + " is longer than 65536 bytes: only its first 65534 were read");

  // The name line is 17 bytes long, so the filler makes the file exactly 65536 bytes and nothing
  // is left unread.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      << "BoardName=Whole\r\n" << std::string(dozey::kSettingsReadLimit - 17, ';');
  EXPECT_EQ(dozey::ReadSettings(dir.slash()).BoardName, "Whole");
  EXPECT_EQ(dozey::ReadSettings(dir.slash()).left_unread, "") << "exactly the bound is whole";
}

}  // namespace

TEST(Settings, TheLogOfVisitsIsDozeyLogUnlessNamedOrEmptied) {
  EXPECT_EQ(ParseSettings("").LogFile, "DOZEY.LOG");
  EXPECT_EQ(ParseSettings("LogFile = /var/log/dozey.log\r\n").LogFile, "/var/log/dozey.log");
  // Unlike the board name, an empty log name is a real value: it overrides the earlier line
  // instead of being ignored.
  EXPECT_EQ(ParseSettings("LogFile=DOZEY.LOG\r\nlogfile=  ; none\r\n").LogFile, "");
}

TEST(Settings, ASocketIsTelnetUnlessTelnetIsNo) {
  EXPECT_TRUE(ParseSettings("").telnet);
  EXPECT_FALSE(ParseSettings("telnet = no ; the board speaks telnet\r\n").telnet);
  EXPECT_TRUE(ParseSettings("Telnet=No\r\nTelnet=YES\r\n").telnet);
  // The earlier No stays in force, since "off" is not an answer the parser knows.
  EXPECT_FALSE(ParseSettings("Telnet=No\r\nTelnet=off\r\n").telnet) << "an unknown answer is ignored";
}

// The sample the release files carry sets every setting to what it is without a file.
TEST(Settings, TheReleasedSampleGivesTheDefaults) {
  std::ifstream file(DOZEY_SOURCE_DIR "/docs/DOZEY.CFG.sample", std::ios::binary);
  ASSERT_TRUE(file) << "docs/DOZEY.CFG.sample";
  const std::string text{std::istreambuf_iterator<char>(file), {}};
  const dozey::Settings sample = ParseSettings(text);
  const dozey::Settings defaults;
  EXPECT_EQ(sample.BoardName, defaults.BoardName);
  EXPECT_EQ(sample.caller_utf8, defaults.caller_utf8);
  EXPECT_EQ(sample.IdleMinutes, defaults.IdleMinutes);
  EXPECT_EQ(sample.LogFile, defaults.LogFile);
  EXPECT_EQ(sample.telnet, defaults.telnet);
  for (int port = 1; port <= 9; ++port) {
    EXPECT_EQ(sample.ComDevice(port), defaults.ComDevice(port)) << port;
  }
  // Every key the program reads is in the sample.
  for (const char* key : {"BoardName=", "COM1=", "CallerCharset=", "IdleMinutes=", "LogFile=",
                          "Telnet="}) {
    // The line feed in front demands that the key starts a line, so a key that is only mentioned
    // inside a comment does not count.
    EXPECT_NE(text.find(std::string("\n") + key), std::string::npos) << key;
  }
}
