#include "platform/console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Keys = std::vector<std::string>;

std::string Ext(char scan_code) { return std::string{'\0', scan_code}; }

Keys Decode(std::string_view bytes, bool utf8 = false, bool then_idle = false) {
  dozey::KeyDecoder decoder(utf8);
  decoder.Feed(bytes);
  if (then_idle) decoder.InputIdle();
  Keys keys;
  for (std::string key = decoder.TakeKey(); !key.empty(); key = decoder.TakeKey()) {
    keys.push_back(key);
  }
  return keys;
}

struct Case {
  const char* name;
  std::string bytes;
  Keys keys;
};

class KeyTable : public testing::TestWithParam<Case> {};

TEST_P(KeyTable, BecomesThePcKey) {
  EXPECT_EQ(Decode(GetParam().bytes), GetParam().keys) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, KeyTable,
    testing::Values(
        Case{"plain letters", "aZ5 ", {"a", "Z", "5", " "}},
        Case{"DEL is backspace", "\x7f", {"\b"}},
        Case{"BS stays backspace", "\b", {"\b"}},
        Case{"Enter is CR", "\r", {"\r"}},
        Case{"LF alone is Enter", "\n", {"\r"}},
        Case{"CR LF is one Enter", "\r\n", {"\r"}},
        Case{"two LF are two Enters", "\n\n", {"\r", "\r"}},
        Case{"control-C is a byte", "\x03", {"\x03"}},
        Case{"xterm arrows", "\x1b[A\x1b[B\x1b[D\x1b[C", {Ext('H'), Ext('P'), Ext('K'), Ext('M')}},
        Case{"application arrows", "\x1bOA\x1bOB\x1bOD\x1bOC",
             {Ext('H'), Ext('P'), Ext('K'), Ext('M')}},
        Case{"arrow with a modifier", "\x1b[1;5A", {Ext('H')}},
        Case{"xterm Home and End", "\x1b[H\x1b[F\x1bOH\x1bOF",
             {Ext('G'), Ext('O'), Ext('G'), Ext('O')}},
        Case{"vt220 editing keys", "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~",
             {Ext('G'), Ext('R'), Ext('S'), Ext('O'), Ext('I'), Ext('Q')}},
        Case{"rxvt Home and End", "\x1b[7~\x1b[8~", {Ext('G'), Ext('O')}},
        Case{"vt220 F1 to F5", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
             {Ext(';'), Ext('<'), Ext('='), Ext('>'), Ext('?')}},
        Case{"F6 to F10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
             {Ext('@'), Ext('A'), Ext('B'), Ext('C'), Ext('D')}},
        Case{"xterm F1 to F4", "\x1bOP\x1bOQ\x1bOR\x1bOS",
             {Ext(';'), Ext('<'), Ext('='), Ext('>')}},
        Case{"Linux console F1 to F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
             {Ext(';'), Ext('<'), Ext('='), Ext('>'), Ext('?')}},
        Case{"unknown tilde key is dropped whole", "\x1b[99~x", {"x"}},
        Case{"unknown final is dropped whole", "\x1b[2;3Zx", {"x"}},
        Case{"F11 is dropped", "\x1b[23~", {}},
        Case{"Alt and a letter is dropped", "\x1bxy", {"y"}},
        Case{"ESC then a control key is two keys", "\x1b\r", {"\x1b", "\r"}},
        Case{"ESC ESC: the first is a key", "\x1b\x1b[A", {"\x1b", Ext('H')}},
        Case{"a sequence broken by a control byte", "\x1b[1\r", {"\r"}},
        Case{"a number past any key is dropped", "\x1b[99999999999~x", {"x"}},
        Case{"a number that wraps to a key's is still no key", "\x1b[4294967299~x", {"x"}},
        Case{"an endless sequence is dropped", "\x1b[" + std::string(40, '1') + "~k", {"k"}},
        Case{"bytes above 127 pass without UTF-8", "\xab\xdb", {"\xab", "\xdb"}}));

TEST(KeyDecoder, LoneEscapeWaitsForIdleInput) {
  dozey::KeyDecoder decoder(false);
  decoder.Feed("\x1b");
  EXPECT_TRUE(decoder.Holding());
  EXPECT_EQ(decoder.TakeKey(), "");
  decoder.InputIdle();
  EXPECT_FALSE(decoder.Holding());
  EXPECT_EQ(decoder.TakeKey(), "\x1b");
}

TEST(KeyDecoder, SequenceSplitAcrossReadsIsOneKey) {
  dozey::KeyDecoder decoder(false);
  decoder.Feed("\x1b[");
  decoder.Feed("1");
  decoder.Feed("5~");
  EXPECT_EQ(decoder.TakeKey(), Ext('?'));
  EXPECT_EQ(decoder.TakeKey(), "");
}

TEST(KeyDecoder, IdleInTheMiddleOfASequenceDropsIt) {
  EXPECT_EQ(Decode("\x1b[1", false, true), Keys{});
  EXPECT_EQ(Decode("\x1bO", false, true), Keys{});
}

TEST(KeyDecoder, Utf8CharactersOfCodePage437BecomeTheirBytes) {
  EXPECT_EQ(Decode("\xc2\xbd", true), Keys{"\xab"});           // ½
  EXPECT_EQ(Decode("\xe2\x96\x91", true), Keys{"\xb0"});       // ░
  EXPECT_EQ(Decode("\xc3\xa9" "a", true), (Keys{"\x82", "a"}));  // é
}

TEST(KeyDecoder, Utf8OutsideCodePage437OrBrokenIsNoKey) {
  EXPECT_EQ(Decode("\xe2\x82\xac", true), Keys{});          // the euro sign
  EXPECT_EQ(Decode("\xf0\x9f\x98\x80" "b", true), Keys{"b"});  // an emoji
  EXPECT_EQ(Decode("\xbd" "c", true), Keys{"c"});            // a stray continuation byte
  EXPECT_EQ(Decode("\xc3" "d", true), Keys{"d"});            // a character cut short
}

}  // namespace
