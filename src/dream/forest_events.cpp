/*
 * Plays the chance meetings of the forest. An event clears the screen under a common title,
 * applies any gain or loss to the dream self, waits for a key and returns to the forest, so none
 * of them ends the dream. Where the player has a choice, the key picks a helper that prints the
 * answer and makes the changes. Gems found here can pay for the thieves' lesson or the old hag's
 * cure.
 */
#include "dream/forest_events.h"

#include "door/coloured_text.h"
#include "door/door.h"
#include "door/menu.h"
#include "door/screen_frame.h"
#include "door/screen_kit.h"

namespace dozey {

namespace {

// The title every event opens with.
void ForestEventFrame(Door& door) {
  ScreenOpener(door);
  // The rule is drawn last, so its colour 10 stays set; the thieves' text relies on that through
  // kSameColour.
  DrawTable(door, TableOrder::PositionFirst,
            {{3, 1, 15, "Event in the forest"}, {4, 1, 10, kShortRule}});
}

}  // namespace

Place GemEvent(Door& door) {
  ForestEventFrame(door);
  DrawTable(door, TableOrder::PositionFirst,
            {{6, 1, 2, "Fortune smiles, and you find a Gem."}});
  // The find is added before the wait for a key, so the pause only gives time to read.
  AddSaturating(door.self.Gems, 1);
  AnyKeyPause(door, 8);
  return Place::Forest;
}

Place GoldSackEvent(Door& door) {
  ForestEventFrame(door);
  // One draw from 1 to 1000 serves both the sentence and the credit, so the amount shown is the
  // amount offered to the purse.
  const int gold = door.random.Draw(1000);
  // ScreenText only views its text. The joined string is a temporary that lives until DrawTable
  // returns, so this table must not be stored for later use.
  DrawTable(door, TableOrder::PositionFirst,
            {{6, 1, 2, "You find a sack with" + Number(gold) + " gold in it!"}});
  AddSaturating(door.self.Gold, gold);
  // Keys typed ahead would skip past the find unseen.
  At(door, 8, 1);
  // Written out instead of calling AnyKeyPause, which prints and reads with nothing between: the
  // purge has to come after the prompt and before the read.
  door.term.PrintText("<MORE>");
  door.term.PurgeInput();
  HotKey(door, "");
  return Place::Forest;
}

namespace {

void TakeHimToTheInn(Door& door) {
  // Both rows keep the colour 2 of the question. The second ends in a blank because the sum is
  // printed right behind it, at the cursor.
  DrawTable(door, TableOrder::PositionFirst,
            {{12, 1, kSameColour, "You gladly take the old man to the Inn, he is pleased"},
             {13, 1, kSameColour, "with you and gives you "}});
  Coloured(door, 15, "1,000 ");
  Coloured(door, 2, "gold!");
  DrawTable(door, TableOrder::PositionFirst, {{15, 1, 15, "** CHARM GOES UP BY 1 **"}});
  DreamSelf& self = door.self;
  AddSaturating(self.Gold, 1000);
  // With one fight left this leaves 0, and the next search in the forest is turned away as too
  // tired.
  AddSaturating(self.ForestFights, -1);
  AddSaturating(self.Charm, 1);
  Colour(door, 2);
  AnyKeyPause(door, 17);
}

// Refusing changes none of the player's figures: the fight is kept, and no gold or charm is
// gained.
void SendHimAway(Door& door) {
  const std::string goodbye = Speech("I don't have time for you old man..Goodbye..");
  DrawTable(door, TableOrder::PositionFirst,
            {{12, 1, kSameColour, goodbye},
             {13, 1, kSameColour, "You tell him coldly.  The old man shakes his head sadly."}});
  Colour(door, 2);
  AnyKeyPause(door, 16);
}

}  // namespace

// Leading him to the inn costs a forest fight, perhaps the last one of the day.
Place OldManEvent(Door& door) {
  ForestEventFrame(door);
  DrawTable(door, TableOrder::ColourFirst,
            {{6, 1, 2, "You come across an old man.  He seems confused and asks if"},
             {7, 1, kSameColour, "you would direct him to the Inn.  You know that if you do,"},
             {8, 1, kSameColour, "you will lose time for one fight today."},
             {10, 1, kSameColour, "Do you take the old man?"}});
  // The key comes back upper-cased, so y and Y both accept, and the only other keys allowed are
  // the two forms of no.
  if (HotKey(door, "YyNn") == 'Y') {
    TakeHimToTheInn(door);
  } else {
    SendHimAway(door);
  }
  return Place::Forest;
}

namespace {

// The answers are written over the command line.
void GiveThemAGem(Door& door) {
  DreamSelf& self = door.self;
  // The purse is tested before anything is changed, so the gem count cannot fall below zero and
  // the failed offer costs nothing.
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
  // The "** " must stay the last piece of the table: the two calls after it carry on from the
  // cursor to finish row 21.
  DrawTable(door, TableOrder::PositionFirst,
            {{17, 1, 2,
              "You nonchalantly flip them a sparkling gem. The Thieves look impressed."},
             {19, 1, 10, answer},
             {21, 1, 15, "** "}});
  Coloured(door, 10, "YOUR CLASS SKILL IS RAISED BY ONE!");
  Coloured(door, 15, " **");
  // One gem buys one raise: 3 gems and 0 raises become 2 and 1. No forest fight is spent on the
  // lesson.
  AddSaturating(self.Gems, -1);
  AddSaturating(self.SkillRaises, 1);
  Colour(door, 2);
  AnyKeyPause(door, 23);
}

// The insult is free: no gem, hit point or forest fight is lost.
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
  // AnyKeyPause prints in whatever colour is set, so without this "<MORE>" would take the answer's
  // colour 10.
  Colour(door, 2);
  AnyKeyPause(door, 20);
}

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
  // The handlers return nothing, unlike those of the forest menu, because all three answers lead
  // back to the same place.
  kThievesMenu.Command(door, 17)(door);
  return Place::Forest;
}

namespace {

// The answers are written over the question.
void GiveHerTheGem(Door& door) {
  DreamSelf& self = door.self;
  // Accepting with an empty purse is the one costly answer: hit points drop to 1, whereas refusing
  // her changes nothing.
  if (self.Gems < 1) {
    At(door, 9, 1);
    Coloured(door, 5, Speech("You have no gems, fool"));
    Coloured(door, 2, " the old woman screams at you.  She then");
    At(door, 10, 1);
    // Printed without a colour of its own, so it continues in the 2 set for the line above.
    door.term.PrintText("hits you in a sensitive spot with her cane, and you feel VERY weak.");
    // Weak, but never dead.
    self.HitPoints = 1;
    Colour(door, 2);
    AnyKeyPause(door, 13);
    return;
  }
  // The maximum must rise before it is copied: with 6 of 20 the player ends at 21 of 21, while the
  // other order would leave 20 of 21.
  AddSaturating(self.MaxHitPoints, 1);
  self.HitPoints = self.MaxHitPoints;
  AddSaturating(self.Gems, -1);
  // Row 11 lies below the question, which stays on screen here; the other two answers start on row
  // 9 and write over it.
  At(door, 11, 1);
  door.term.PrintText("You give the old hag a gem, and feel much better!");
  AnyKeyPause(door, 13);
}

void LeaveHer(Door& door) {
  At(door, 9, 1);
  Coloured(door, 5, Speech("Hurumph!"));
  Coloured(door, 2, " the old woman grunts sourly as you leave.");
  AnyKeyPause(door, 11);
}

}  // namespace

// A gem for one more hit point, and all of them back.
Place OldHagEvent(Door& door) {
  ForestEventFrame(door);
  At(door, 6, 1);
  Coloured(door, 2, "You come across an ugly old hag. ");
  Coloured(door, 5, "\"Give me a gem.  You won't be sorry,");
  At(door, 7, 1);
  // Her speech runs over from the row above and needs the colour 5 set there, so no other colour
  // may be set between the two.
  door.term.PrintText("my pet!\"");
  Coloured(door, 2, " she screeches.");
  At(door, 9, 1);
  door.term.PrintText("Give her the gem?");
  if (HotKey(door, "YyNn") == 'Y') {
    GiveHerTheGem(door);
  } else {
    LeaveHer(door);
  }
  return Place::Forest;
}

}  // namespace dozey
