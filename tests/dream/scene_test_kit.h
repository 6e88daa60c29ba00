#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "door/dream_self.h"
#include "dream/dream_test_kit.h"
#include "dream/place.h"
#include "e2e/expected_screens.h"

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
    EXPECT_EQ(t.console->ReadKey(), "") << "a key was left over";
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
