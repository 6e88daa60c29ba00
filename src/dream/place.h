#pragma once

namespace dozey {

struct Door;

// The places of the dream the town square's loop can enter.
enum class Place {
  TownSquare,
  // Places that end by naming the next place.
  Forest,
  HealerFromTown,    // back to the square when done
  HealerFromForest,  // back to the forest when done
  GemEvent,
  GoldSackEvent,
  OldManEvent,
  ThievesGuildEvent,
  OldHagEvent,
  Inn,  // until the player returns to town, or takes a room, which ends the visit
  // Places that run to their end and come back to the square.
  SlaughterRefusal,
  WeaponShop,
  ArmourShop,
  ViewStats,
  TrainingCentre,
  Bank,
  PlayerRankings,
  MessengerScene,
  DailyNews,
  ConjugalityList,
  OtherPlaces,
  ExpertMode,
  MakeAnnouncement,
  PeopleOnline,
  // The end of the visit.
  ReturnToHost,
};

// A menu's choice that only names the place to enter next.
template <Place kNext>
Place GoTo(Door&) {
  return kNext;
}

}  // namespace dozey
