/*
 * Offers a lesson for a gem through a menu of three answers. ThievesGuildEvent draws the meeting
 * and the menu, and the command returns the chosen function, which is called at once. Each answer
 * prints from row 17 and waits for a key, but only a gem handed over changes the player. The
 * forest comes next in every case.
 */
#include "door/coloured_text.h"
#include "door/door.h"
#include "door/menu.h"
#include "door/screen_frame.h"
#include "door/screen_kit.h"
#include "dream/forest_events.h"

namespace dozey {

namespace {

// The answers are written over the command line.
void GiveThemAGem(Door& door) {
  DreamSelf& self = door.self;
  // Agreeing without a gem costs nothing, as the function leaves before either counter is touched.
  if (self.Gems < 1) {
    DrawTable(door, TableOrder::ColourFirst,
              {{17, 1, 2,
                "You fumble through your pockets and find you don't possess a Gem. You"},
               {18, 1, kSameColour,
                "don't think it would be wise to try to pull one over on the Master"},
               {19, 1, kSameColour, "Thieves Guild.  You have a reputation to worry about!"}});
    AnyKeyPause(door, 22);
    return;
  }
  const std::string answer =
      Speech("Nice rock. Alright...True to our word, we will instruct you.");
  DrawTable(door, TableOrder::PositionFirst,
            {{17, 1, 2,
              "You nonchalantly flip them a sparkling gem. The Thieves look impressed."},
             {19, 1, 10, answer},
             {21, 1, 15, "** "}});
  // No position is given, so this and the closing stars follow the "** " on row 21 and make one
  // line in two colours.
  Coloured(door, 10, "YOUR CLASS SKILL IS RAISED BY ONE!");
  Coloured(door, 15, " **");
  // The check at the top means at least one gem is there to take: 2 gems and 0 raises become 1 and
  // 1.
  AddSaturating(self.Gems, -1);
  AddSaturating(self.SkillRaises, 1);
  Colour(door, 2);
  AnyKeyPause(door, 23);
}

void SpitInTheirFaces(Door& door) {
  const std::string answer = Speech("You have spirit boy!  Maybe next time!");
  DrawTable(door, TableOrder::PositionFirst,
            {{17, 1, 2, "You hawk a goodly size piece of phlegm into the leader's face."},
             {19, 1, 10, answer},
             {20, 1, 2, "The man laughs."}});
  AnyKeyPause(door, 22);
}

void MumbleApologies(Door& door) {
  const std::string answer =
      Speech("You are nothing but a coward! We will never let you join us!");
  DrawTable(door, TableOrder::PositionFirst, {{17, 1, 10, answer}});
  Colour(door, 2);
  AnyKeyPause(door, 20);
}

// The three answers share one signature, so the menu can hold them as plain function pointers.
constexpr Menu<void (*)(Door&)> kThievesMenu{
    {13},
    {{{'G', ")ive them a hard earned Gem", 10}, GiveThemAGem},
     {{'S', ")pit in their faces", 10}, SpitInTheirFaces},
     {{'M', ")umble apologies and run", 10}, MumbleApologies}}};

}  // namespace

// A lesson for a gem: the class skill goes up by one.
Place ThievesGuildEvent(Door& door) {
  ForestEventFrame(door);
  // Still in the rule's colour.
  DrawTable(
      door, TableOrder::PositionFirst,
      {{6, 1, kSameColour,
        "You are innocently skipping through the forest, when you suddenly"},
       {7, 1, kSameColour, "notice you are surrounded by a group of rogues."},
       {9, 1, kSameColour, "\"Greetings.  We are members of the Master Thieves"},
       {10, 1, kSameColour, "Guild.  We know you are struggling to learn our ways.  We will"},
       {11, 1, kSameColour, "give you a lesson for the price of one Gem.\""}});
  kThievesMenu.Draw(door);
  // This is the row where the answers begin, so moving the command line means moving their text
  // with it.
  kThievesMenu.Command(door, 17)(door);
  return Place::Forest;
}

}  // namespace dozey
