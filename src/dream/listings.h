#pragma once

namespace dozey {

struct Door;

// The town's read-only screens; each ends with one key and changes nothing.
void PlayerRankings(Door& door);   // the player among the family
void ConjugalityList(Door& door);  // nobody married
void PeopleOnline(Door& door);     // only the player
void ViewStats(Door& door);        // the dream character as it stands

}  // namespace dozey
