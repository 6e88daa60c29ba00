#pragma once

namespace dozey {

// What this visit gave WYRM, for the log of visits.
struct VisitRecord {
  bool refused = false;    // the player had dreamt today already
  bool farewell = false;   // the way home had begun: a hang-up from then on is a way home
  bool announced = false;  // an announcement went into the daily news
  bool credited = false;   // the way home wrote the dream's credits to the player's mail
};

}  // namespace dozey
