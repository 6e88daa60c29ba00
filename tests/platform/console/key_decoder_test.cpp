/*
 * Checks how the bytes a terminal sends become PC keys. A test feeds bytes to a decoder, sometimes
 * in pieces, may tell it that the input has gone idle, and then takes the finished keys. Plain
 * keys come out as one byte and extended ones as a zero byte and a scan code. Idleness matters
 * because an ESC may be a key of its own or open a sequence, and only a pause can settle which.
 */
#include "platform/console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/decoded_keys.h"

namespace {

using Keys = std::vector<std::string>;

// The braces build the string from two characters, so the leading zero is kept; made from a C
// string it would end there and be empty.
std::string Ext(char scan_code) { return std::string{'\0', scan_code}; }

// Decodes all the bytes with a new decoder. `then_idle` adds the pause that settles an unfinished
// sequence; without it such a sequence is still held and yields no key.
Keys Decode(std::string_view bytes, bool utf8 = false, bool then_idle = false) {
  dozey::KeyDecoder decoder(utf8);
  decoder.Feed(bytes);
  if (then_idle) decoder.InputIdle();
  return TakeKeys(decoder);
}

class KeyTable : public testing::TestWithParam<KeyCase> {};

// One row is one test with a decoder of its own, so no row depends on what another left behind.
TEST_P(KeyTable, BecomesThePcKey) {
  EXPECT_EQ(Decode(GetParam().bytes), GetParam().keys) << GetParam().name;
}

// Different terminals send different sequences for one key, and all must give the same scan code:
// Home arrives as ESC [ H, ESC O H, ESC [ 1 ~ or ESC [ 7 ~ and is always 'G'. Rows for dropped
// input end in an ordinary key where they can, to show that decoding resumes right after it.
// 4294967299 is 2^32 + 3: kept in 32 bits it would wrap to 3, the number of Delete, and so it must
// be recognised as too large.
INSTANTIATE_TEST_SUITE_P(
    Terminals, KeyTable,
    testing::Values(
        KeyCase{"plain letters", "aZ5 ", {"a", "Z", "5", " "}},
        KeyCase{"DEL is backspace", "\x7f", {"\b"}},
        KeyCase{"BS stays backspace", "\b", {"\b"}},
        KeyCase{"Enter is CR", "\r", {"\r"}},
        KeyCase{"LF alone is Enter", "\n", {"\r"}},
        KeyCase{"CR LF is one Enter", "\r\n", {"\r"}},
        KeyCase{"two LF are two Enters", "\n\n", {"\r", "\r"}},
        KeyCase{"control-C is a byte", "\x03", {"\x03"}},
        KeyCase{"xterm arrows", "\x1b[A\x1b[B\x1b[D\x1b[C",
                {Ext('H'), Ext('P'), Ext('K'), Ext('M')}},
        KeyCase{"application arrows", "\x1bOA\x1bOB\x1bOD\x1bOC",
             {Ext('H'), Ext('P'), Ext('K'), Ext('M')}},
        KeyCase{"arrow with a modifier", "\x1b[1;5A", {Ext('H')}},
        KeyCase{"xterm Home and End", "\x1b[H\x1b[F\x1bOH\x1bOF",
             {Ext('G'), Ext('O'), Ext('G'), Ext('O')}},
        KeyCase{"vt220 editing keys", "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~",
             {Ext('G'), Ext('R'), Ext('S'), Ext('O'), Ext('I'), Ext('Q')}},
        KeyCase{"rxvt Home and End", "\x1b[7~\x1b[8~", {Ext('G'), Ext('O')}},
        KeyCase{"vt220 F1 to F5", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
             {Ext(';'), Ext('<'), Ext('='), Ext('>'), Ext('?')}},
        KeyCase{"F6 to F10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
             {Ext('@'), Ext('A'), Ext('B'), Ext('C'), Ext('D')}},
        KeyCase{"xterm F1 to F4", "\x1bOP\x1bOQ\x1bOR\x1bOS",
             {Ext(';'), Ext('<'), Ext('='), Ext('>')}},
        KeyCase{"Linux console F1 to F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
             {Ext(';'), Ext('<'), Ext('='), Ext('>'), Ext('?')}},
        KeyCase{"unknown tilde key is dropped whole", "\x1b[99~x", {"x"}},
        KeyCase{"unknown final is dropped whole", "\x1b[2;3Zx", {"x"}},
        KeyCase{"F11 is dropped", "\x1b[23~", {}},
        KeyCase{"Alt and letters, either case", "\x1bq\x1bm\x1b" "Ay",
             {Ext('\x10'), Ext('\x32'), Ext('\x1e'), "y"}},
        KeyCase{"Alt and the digits", "\x1b" "1\x1b" "9\x1b" "0\x1b-\x1b=",
             {Ext('\x78'), Ext('\x80'), Ext('\x81'), Ext('\x82'), Ext('\x83')}},
        KeyCase{"Alt and shifted keys are Alt and the key", "\x1b!\x1b?\x1b{",
             {Ext('\x78'), Ext('\x35'), Ext('\x1a')}},
        KeyCase{"Alt and punctuation", "\x1b;\x1b'\x1b`\x1b\\\x1b,\x1b.\x1b/",
             {Ext('\x27'), Ext('\x28'), Ext('\x29'), Ext('\x2b'), Ext('\x33'), Ext('\x34'),
              Ext('\x35')}},
        KeyCase{"Alt and Space is a space", "\x1b ", {" "}},
        KeyCase{"Alt and a character the PC has no code for", "\x1b\xe9z", {"z"}},
        KeyCase{"a title is no key", "\x1b]0;E title\a\x1b]2;E\x1b\\k", {"k"}},
        KeyCase{"DCS, SOS, PM and APC are no keys",
                "\x1bPE\x1b\\\x1bXE\x1b\\\x1b^E\x1b\\\x1b_E\x1b\\k",
             {"k"}},
        KeyCase{"a mouse report is no key", "\x1b[M E!\x1b[<0;5;9Mk", {"k"}},
        KeyCase{"pasted text is typed, its markers are no keys", "\x1b[200~E\r\x1b[201~",
             {"E", "\r"}},
        KeyCase{"a key right after a broken title", "\x1b]0;t\x1b[A", {Ext('H')}},
        KeyCase{"ESC then a control key is two keys", "\x1b\r", {"\x1b", "\r"}},
        KeyCase{"ESC ESC: the first is a key", "\x1b\x1b[A", {"\x1b", Ext('H')}},
        KeyCase{"a sequence broken by a control byte", "\x1b[1\r", {"\r"}},
        KeyCase{"a number past any key is dropped", "\x1b[99999999999~x", {"x"}},
        KeyCase{"a number that wraps to a key's is still no key", "\x1b[4294967299~x", {"x"}},
        KeyCase{"an endless sequence is dropped", "\x1b[" + std::string(40, '1') + "~k", {"k"}},
        KeyCase{"bytes above 127 pass without UTF-8", "\xab\xdb", {"\xab", "\xdb"}}));

TEST(KeyDecoder, LoneEscapeWaitsForIdleInput) {
  dozey::KeyDecoder decoder(false);
  decoder.Feed("\x1b");
  // The ESC may still open a sequence, so it is held and TakeKey has nothing to give until the
  // pause.
  EXPECT_TRUE(decoder.Holding());
  EXPECT_EQ(decoder.TakeKey(), "");
  decoder.InputIdle();
  EXPECT_FALSE(decoder.Holding());
  EXPECT_EQ(decoder.TakeKey(), "\x1b");
}

TEST(KeyDecoder, SequenceSplitAcrossReadsIsOneKey) {
  dozey::KeyDecoder decoder(false);
  // The three pieces join to ESC [ 1 5 ~, which is F5. No InputIdle comes between them, as that
  // would end the sequence early.
  decoder.Feed("\x1b[");
  decoder.Feed("1");
  decoder.Feed("5~");
  EXPECT_EQ(decoder.TakeKey(), Ext('?'));
  EXPECT_EQ(decoder.TakeKey(), "");
}

TEST(KeyDecoder, IdleInTheMiddleOfASequenceDropsIt) {
  // These have gone past their opening byte, so they cannot be an Alt key and are dropped whole: a
  // number without its final, a title without its end, and a mouse report with one of its three
  // bytes.
  EXPECT_EQ(Decode("\x1b[1", false, true), Keys{});
  EXPECT_EQ(Decode("\x1b]0;no end", false, true), Keys{});
  EXPECT_EQ(Decode("\x1b[M ", false, true), Keys{});
}

// Alt and [, O, P, X, ^, _ or ] sends what opens a sequence; nothing after it says it was Alt.
TEST(KeyDecoder, IdleRightAfterAnOpeningByteIsAltAndThatKey) {
  // The scan code is that of the key pressed with Alt: 0x18 for O, 0x1a for [, 0x19 for P and 0x1b
  // for ]. With one more byte before the pause the input would be a broken sequence instead.
  EXPECT_EQ(Decode("\x1bO", false, true), Keys{Ext('\x18')});
  EXPECT_EQ(Decode("\x1b[", false, true), Keys{Ext('\x1a')});
  EXPECT_EQ(Decode("\x1bP", false, true), Keys{Ext('\x19')});
  EXPECT_EQ(Decode("\x1b]", false, true), Keys{Ext('\x1b')});
}

TEST(KeyDecoder, ABrokenStringHoldsNoKeyPastThePause) {
  dozey::KeyDecoder decoder(false);
  decoder.Feed("\x1b]0;never ended");
  EXPECT_TRUE(decoder.Holding());
  // The pause closes the unfinished title. Without it the "y" would be taken as more title text
  // and the sysop's key would be lost.
  decoder.InputIdle();
  decoder.Feed("y");
  EXPECT_EQ(decoder.TakeKey(), "y");
}

TEST(KeyDecoder, Utf8CharactersOfCodePage437BecomeTheirBytes) {
  // The two bytes are U+00BD, which stands at 171 in code page 437, hence the single byte 0xab.
  EXPECT_EQ(Decode("\xc2\xbd", true), Keys{"\xab"});           // ½
  EXPECT_EQ(Decode("\xe2\x96\x91", true), Keys{"\xb0"});       // ░
  // The literal is split since "a" is a hex digit and would join the escape, and the parentheses
  // keep the macro from splitting its argument at the comma.
  EXPECT_EQ(Decode("\xc3\xa9" "a", true), (Keys{"\x82", "a"}));  // é
}

TEST(KeyDecoder, Utf8OutsideCodePage437OrBrokenIsNoKey) {
  // A whole, valid character that the code page lacks gives no key at all, not a substitute.
  EXPECT_EQ(Decode("\xe2\x82\xac", true), Keys{});          // the euro sign
  EXPECT_EQ(Decode("\xf0\x9f\x98\x80" "b", true), Keys{"b"});  // an emoji
  EXPECT_EQ(Decode("\xbd" "c", true), Keys{"c"});            // a stray continuation byte
  // 0xc3 announces a second byte, but "d" cannot be one; the broken start is dropped and "d" is
  // read anew as a key.
  EXPECT_EQ(Decode("\xc3" "d", true), Keys{"d"});            // a character cut short
}

}  // namespace
