#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "door/dream_self.h"
#include "dream/dream_test_kit.h"
#include "dream/place.h"

// A piece of text at its place in its colour; blanks may be any colour.
struct Piece {
  int row;
  int column;
  std::string text;  // UTF-8, as the screen gives it back
  int colour;
};

inline void ExpectPieces(const Screen& screen, const std::vector<Piece>& pieces) {
  for (const Piece& piece : pieces) {
    int length = 0;  // in cells: a UTF-8 character takes one
    for (unsigned char byte : piece.text) length += (byte & 0xC0) != 0x80;
    EXPECT_EQ(screen.Text(piece.row, piece.column, length), piece.text)
        << "row " << piece.row << ", column " << piece.column << "\n" << screen.Dump();
    int column = piece.column;
    for (std::size_t i = 0; i < piece.text.size(); ++i) {
      const unsigned char byte = static_cast<unsigned char>(piece.text[i]);
      if ((byte & 0xC0) == 0x80) continue;
      if (byte != ' ') {
        EXPECT_EQ(screen.Colour(piece.row, column), piece.colour)
            << "colour at row " << piece.row << ", column " << column;
      }
      ++column;
    }
  }
}

// Every field of the dream character, to see what a scene changed.
inline std::vector<int> FieldsOf(const dozey::DreamSelf& s) {
  return {s.Gems,  s.HitPoints,  s.MaxHitPoints, s.ForestFights, s.PlayerFights,
          s.Gold,  s.BankGold,   s.Experience,   s.Charm,        s.FlirtDone,
          s.SongHeard, s.TransferGold, s.SkillRaises};
}

// Ann Lee on her new day, playing one scene at a time on scripted keys.
struct Scene {
  Scene() {
    MeetAnn(t);
    t.door.self.StartNewDay();
  }

  // The scene on these keys, which it must use up; it must come back, and a scene that
  // names the next place must not name the way home.
  template <typename Next>
  void Play(Next (*scene)(dozey::Door&), std::string_view keys) {
    t.console->Type(keys);
    if constexpr (std::is_void_v<Next>) {
      scene(t.door);
    } else {
      EXPECT_NE(scene(t.door), dozey::Place::ReturnToHost) << "the scene ended the visit";
    }
    t.door.term.Flush();
    EXPECT_EQ(t.door.term.GetKey(), "") << "a key was left over";
  }

  // The screens shown so far, counted from 0.
  int Pages() const { return PageCount(t.console->output); }
  Screen Page(int page) const {
    Screen screen;
    ShowPage(screen, t.console->output, page);
    return screen;
  }

  TestDoor t;
};

class SceneTest : public ::testing::Test, public Scene {};
