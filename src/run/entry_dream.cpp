#include "run/entry_dream.h"

#include "door/door.h"
#include "door/screen_frame.h"
#include "door/screen_kit.h"
#include "dream/town_square.h"
#include "platform/files/host_path.h"
#include "run/return_to_host.h"
#include "terminal/text.h"

namespace dozey {

namespace {

// One of the two choices, drawn piece by piece. The second one's bracket stands in the
// colour the first one left.
void Choice(Door& door, int row, char key, std::string_view rest, bool set_colour) {
  At(door, row, 5);
  if (set_colour) Colour(door, 2);
  door.term.PrintText("(");
  At(door, row, 6);
  Colour(door, 10);
  door.term.PrintText(std::string(1, key));
  At(door, row, 7);
  Colour(door, 2);
  door.term.PrintText(rest);
}

}  // namespace

void EntryDream(Door& door) {
  PlayerState& player = door.player;
  Terminal& term = door.term;
  // Found whatever case the host gave the name, so its mail reaches the existing file.
  player.MailFile =
      HostPath(player.ProgramDir, "MAIL" + Trim(NumberText(player.PlayerNumber)) + ".DAT");

  ScreenHeader(door);
  Colour(door, 2);
  At(door, 5, 1);
  term.PrintText("You wander aimlessly through the forest....");
  term.Delay(9);
  At(door, 7, 1);
  term.PrintText("The sky darkens....  ominous clouds develop....  lightning flashes....");
  term.Delay(18);
  At(door, 9, 1);
  Colour(door, 12);
  term.PrintText("You're struck by lightning!!!");
  term.Delay(18);
  Colour(door, 2);
  At(door, 11, 1);
  term.PrintText("As you slip into unconsciousness, you begin to dream.....");
  term.Delay(18);
  At(door, 13, 1);
  term.PrintText("Something about ");
  Colour(door, 10);
  term.PrintText(player.FullName);
  Colour(door, 2);
  term.PrintText("!");
  term.Delay(18);
  At(door, 15, 1);
  term.PrintText("Now, you must decide....");
  term.Delay(18);
  At(door, 17, 1);
  term.PrintText("Is this a game...  is it real...  who are you really...");

  Choice(door, 19, 'E', ")nter the realm", true);
  Choice(door, 20, 'G', ")et out of here!", false);
  At(door, 22, 1);
  term.PrintText("Whatever do you do, ");
  Colour(door, 10);
  term.PrintText(player.FirstName);

  if (HotKey(door, "EeGg") == 'E') TownSquare(door);
  ReturnToHost(door);
}

}  // namespace dozey
