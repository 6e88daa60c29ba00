/*
 * Checks the scanner that splits a byte stream into plain text and escape sequences. Scan feeds it
 * byte by byte and writes the outcome as short readable strings, which the tables and tests
 * compare with what they expect. One Feed can report two things at once: a sequence that has
 * ended, and whether the byte just given is text. The scanner is made for either keys or a screen,
 * and the same bytes can mean different things in the two.
 */
#include "platform/line/escape_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dozey::EscapeScanner;
using Pieces = std::vector<std::string>;

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new Kind. The "?" serves a value that no case names.
std::string KindName(EscapeScanner::Kind kind) {
  switch (kind) {
    case EscapeScanner::Kind::None: return "none";
    case EscapeScanner::Kind::Escape: return "esc";
    case EscapeScanner::Kind::EscapeAndKey: return "esc+key";
    case EscapeScanner::Kind::Csi: return "csi";
    case EscapeScanner::Kind::Ss3: return "ss3";
    case EscapeScanner::Kind::LinuxKey: return "linux";
    case EscapeScanner::Kind::String: return "string";
    case EscapeScanner::Kind::Mouse: return "mouse";
    case EscapeScanner::Kind::Paste: return "paste";
  }
  return "?";
}

// Gives strings such as "csi cut ^[12" for a sequence broken off, or ends them with "..." when not
// all of the bytes were kept.
std::string Describe(const EscapeScanner::Sequence& sequence) {
  std::string text = KindName(sequence.kind) + (sequence.cut_short ? " cut " : " ");
  // A real ^ is printed as it is, so "^^E" in the table means ESC, ^ and E.
  for (const char c : sequence.bytes) text += c == '\x1b' ? std::string("^") : std::string(1, c);
  return text + (sequence.whole ? "" : "...");
}

// What the scanner makes of the bytes: each sequence as its kind and bytes (ESC shown as ^),
// each run of text as "text" and its bytes; then a pause when asked.
Pieces Scan(std::string_view bytes, EscapeScanner::Stream stream = EscapeScanner::Stream::Keys,
            bool then_pause = false) {
  EscapeScanner scanner(stream);
  Pieces pieces;
  std::string text;
  // Closes the current run of text, if there is one, and empties it through std::exchange so that
  // the next run starts afresh.
  auto end_text = [&] {
    if (!text.empty()) pieces.push_back("text " + std::exchange(text, ""));
  };
  for (const char c : bytes) {
    const EscapeScanner::Step step = scanner.Feed(static_cast<unsigned char>(c));
    // The ended sequence is recorded before the current byte is added as text, because the byte
    // may be what cut it short. For ESC [ 1 2 CR x, the CR first yields "csi cut ^[12" and then
    // begins the text "\rx".
    if (step.ended.kind != EscapeScanner::Kind::None) {
      end_text();
      pieces.push_back(Describe(step.ended));
    }
    if (step.text) text += c;
  }
  // Text still being gathered came before whatever the pause cuts off, so it must be recorded
  // first.
  end_text();
  if (then_pause) {
    const EscapeScanner::Sequence cut = scanner.Pause();
    // When nothing was begun, Pause returns the kind None and adds no piece.
    if (cut.kind != EscapeScanner::Kind::None) pieces.push_back(Describe(cut));
    EXPECT_FALSE(scanner.InSequence()) << "a pause ends every sequence";
  }
  return pieces;
}

struct Case {
  const char* name;
  std::string bytes;
  Pieces pieces;
};

class KeysTable : public testing::TestWithParam<Case> {};

TEST_P(KeysTable, ReadsTheGrammar) {
  EXPECT_EQ(Scan(GetParam().bytes), GetParam().pieces) << GetParam().name;
}

// A string ended by BEL keeps the BEL in its bytes, while one ended by ST leaves out the ESC and
// the backslash. At most 32 bytes are kept: of ESC [ and forty 1s, the introducer and thirty 1s
// remain and whole is false. The rest is still consumed, so the x that follows is text and the
// tail of a long sequence does not leak out.
INSTANTIATE_TEST_SUITE_P(
    Sequences, KeysTable,
    testing::Values(
        Case{"text and controls", "ab\r\n\x7f\xab", {"text ab\r\n\x7f\xab"}},
        Case{"CSI with parameters", "\x1b[1;5Ax", {"csi ^[1;5A", "text x"}},
        Case{"CSI with private and intermediate bytes", "\x1b[?1;2c\x1b[ q",
             {"csi ^[?1;2c", "csi ^[ q"}},
        Case{"SS3 and one byte", "\x1bOPq", {"ss3 ^OP", "text q"}},
        Case{"SS3 with a parameter", "\x1bO5Q", {"ss3 ^O5Q"}},
        Case{"the Linux console's F1", "\x1b[[Ab", {"linux ^[[A", "text b"}},
        Case{"OSC up to BEL", "\x1b]0;E title\ak", {"string ^]0;E title\a", "text k"}},
        Case{"OSC up to ST", "\x1b]2;E\x1b\\k", {"string ^]2;E", "text k"}},
        Case{"DCS, SOS, PM and APC up to ST", "\x1bPq#E\x1b\\\x1bXE\x1b\\\x1b^E\x1b\\\x1b_E\x1b\\",
             {"string ^Pq#E", "string ^XE", "string ^^E", "string ^_E"}},
        Case{"BEL ends no DCS", "\x1bP1\aE\x1b\\k", {"string ^P1\aE", "text k"}},
        Case{"controls inside a string", "\x1b]0;a\r\nb\a", {"string ^]0;a\r\nb\a"}},
        Case{"an ESC in a string ends it and starts anew", "\x1b]0;t\x1b[Ak",
             {"string ^]0;t", "csi ^[A", "text k"}},
        Case{"X10 mouse report, any three bytes", "\x1b[M E!E", {"mouse ^[M E!", "text E"}},
        Case{"mouse bytes above 127 and ESC", "\x1b[M\xff\x1b\x80x",
             {"mouse ^[M\xff^\x80", "text x"}},
        Case{"SGR mouse is a CSI", "\x1b[<0;5;9Mq", {"csi ^[<0;5;9M", "text q"}},
        Case{"paste markers and the text between", "\x1b[200~E\r\x1b[201~",
             {"paste ^[200~", "text E\r", "paste ^[201~"}},
        Case{"ESC and a key", "\x1bq\x1b!\x1b \x1b\xe9", {"esc+key ^q", "esc+key ^!", "esc+key ^ ",
                                                         "esc+key ^\xe9"}},
        Case{"ESC and a control byte", "\x1b\r", {"esc ^", "text \r"}},
        Case{"ESC ESC", "\x1b\x1b[B", {"esc ^", "csi ^[B"}},
        Case{"a control byte cuts a CSI short", "\x1b[12\rx", {"csi cut ^[12", "text \rx"}},
        Case{"an ESC cuts a CSI short", "\x1b[1\x1bOA", {"csi cut ^[1", "ss3 ^OA"}},
        Case{"a byte above 127 cuts an SS3 short", "\x1bO\xab", {"ss3 cut ^O", "text \xab"}},
        Case{"a long CSI keeps its first bytes", "\x1b[" + std::string(40, '1') + "~x",
             {"csi ^[" + std::string(30, '1') + "...", "text x"}},
        Case{"a long string is still one", "\x1b]" + std::string(5000, 'E') + "\ax",
             {"string ^]" + std::string(30, 'E') + "...", "text x"}}));

TEST(EscapeScanner, APauseEndsWhatWasBegun) {
  // A lone ESC is complete as the Escape key and so is not marked as cut, unlike ESC [ with
  // nothing after it.
  EXPECT_EQ(Scan("\x1b", EscapeScanner::Stream::Keys, true), Pieces{"esc ^"});
  EXPECT_EQ(Scan("\x1b[1", EscapeScanner::Stream::Keys, true), Pieces{"csi cut ^[1"});
  EXPECT_EQ(Scan("\x1b[", EscapeScanner::Stream::Keys, true), Pieces{"csi cut ^["});
  EXPECT_EQ(Scan("\x1b]0;no end", EscapeScanner::Stream::Keys, true),
            Pieces{"string cut ^]0;no end"});
  EXPECT_EQ(Scan("\x1b[M ", EscapeScanner::Stream::Keys, true), Pieces{"mouse cut ^[M "});
  // The last ESC belongs to the string's ending, so the pause must not report it as an Escape key
  // as well.
  EXPECT_EQ(Scan("\x1b]0;t\x1b", EscapeScanner::Stream::Keys, true), Pieces{"string ^]0;t"})
      << "an ST cut short after its ESC";
  EXPECT_EQ(Scan("ab", EscapeScanner::Stream::Keys, true), Pieces{"text ab"});
}

// The expected "text  E!" has two spaces: one from the label that Scan adds and one from the bytes
// themselves.
TEST(EscapeScanner, AScreenHasNoMouseReportsOrPasteMarkers) {
  // ESC [ M on a screen deletes a line; the bytes after it are text.
  EXPECT_EQ(Scan("\x1b[M E!", EscapeScanner::Stream::Screen), (Pieces{"csi ^[M", "text  E!"}));
  EXPECT_EQ(Scan("\x1b[200~", EscapeScanner::Stream::Screen), Pieces{"csi ^[200~"});
  // The literals are split before 7 and 8 because a hex escape takes in every hex digit that
  // follows it.
  EXPECT_EQ(Scan("\x1b[2J\x1b[0;1;33;40m\x1b" "7\x1b[25;1H\x1b" "8",
                 EscapeScanner::Stream::Screen),
            (Pieces{"csi ^[2J", "csi ^[0;1;33;40m", "esc+key ^7", "csi ^[25;1H", "esc+key ^8"}));
}

TEST(EscapeScanner, ParametersAreBetweenTheIntroducerAndTheFinalByte) {
  EscapeScanner scanner(EscapeScanner::Stream::Screen);
  EscapeScanner::Step step;
  // Each step replaces the one before, so what remains is the step for H, the byte that ends the
  // sequence.
  for (const char c : std::string_view("\x1b[20;50H")) step = scanner.Feed(c);
  EXPECT_EQ(step.ended.Parameters(), "20;50");
  EXPECT_EQ(step.ended.Final(), 'H');
}

TEST(EscapeScanner, ClearForgetsASequenceBegun) {
  EscapeScanner scanner(EscapeScanner::Stream::Keys);
  scanner.Feed('\x1b');
  scanner.Feed(']');
  ASSERT_TRUE(scanner.InSequence());
  scanner.Clear();
  EXPECT_FALSE(scanner.InSequence());
  // E counts as text again; without Clear it would have gone into the string begun by ESC ].
  EXPECT_TRUE(scanner.Feed('E').text);
}

}  // namespace
