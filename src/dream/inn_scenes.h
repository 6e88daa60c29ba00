#pragma once

namespace dozey {

struct Door;

// The scenes of the inn's menu. Each returns to the inn, but a room taken ends the dream.
void ConversePatrons(Door& door);
void TalkToBartender(Door& door);
void GetRoom(Door& door);
void FlirtBarmaid(Door& door);  // once a dream
void HearBard(Door& door);      // one song a dream

}  // namespace dozey
