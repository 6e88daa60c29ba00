#pragma once

#include <cstdint>
#include <string>

namespace dozey {

struct Door;
class HostFiles;

inline constexpr const char* kDayStampFileName = "DOZEY.DTE";

// The player's record of DOZEY.DTE, and what the daily gate found there.
struct DayRecord {
  std::string path;
  long record = 1;
  std::int32_t at_gate = 0;     // the record as the gate read it
  std::int32_t gate_today = 0;  // today's number as the gate counted it
};
// The record of the visit's player: PlayerNumber + 1.
DayRecord DayRecordOf(const Door& door);

// The player's record, read under the file's lock.
std::int32_t ReadDayStamp(HostFiles& files, const DayRecord& day);
std::int32_t ReadDayStamp(Door& door);  // on the disk

// A day number into the player's record under the file's lock, on the disk itself.
void WriteDayStamp(HostFiles& files, const DayRecord& day, std::int32_t day_number);
void WriteDayStamp(Door& door, std::int32_t day_number);

// A node's claim on the player's record for `today`, its own by `draw` (a fresh one each
// time): far beyond every day number (they lie within about 70,000 of 0), so the gate reads it
// as no stamp of today's, and unlike today's number in its low byte, which a write puts down
// first: no part of it that a power cut leaves over an older value reads as today's stamp.
std::int32_t DayClaim(std::int32_t today, std::uint32_t draw);
// Whether a record holds a claim, one of this form or of earlier runs (the day plus 2^30).
bool IsDayClaim(std::int32_t stored);

// The way home's part in the player's record. The file's lock is held only while the record
// is looked at or written, never across another wait (the mail file's lock above all), so no
// node waits behind another node's credits.
//
// Before a credit is written the record is claimed for the day, under the same hold that
// looked at it: the claim proves that the file takes the record (a stamp that cannot be
// written credits nothing), and a node of the same player coming home meanwhile finds it and
// leaves the dream to this node (one player on two nodes is credited once). The stamp comes
// only once every credit is on the disk, so a node that dies in between leaves the claim,
// which lets the player in again as a missing stamp would: the credits written stay, and
// none is lost behind a stamp. Each claim is its node's own, so a record another node has
// claimed since the gate, even one that died since, is never taken for the one the gate saw.
class DayHandOver {
 public:
  // One hold: the record looked at and, when this node is to credit, claimed. With nothing
  // to credit here the stamp is written in the same hold.
  DayHandOver(HostFiles& files, DayRecord day, std::int32_t today, bool has_credits);
  // A claim never stamped (a credit failed) goes back to what the record held, unless
  // another node has written the record since.
  ~DayHandOver();
  DayHandOver(const DayHandOver&) = delete;
  DayHandOver& operator=(const DayHandOver&) = delete;

  bool CreditsHere() const { return claimed_; }
  // Today's stamp over the claim, on the disk itself, in a hold of its own.
  void Stamp();

 private:
  HostFiles& files_;
  DayRecord day_;
  std::int32_t today_;
  std::int32_t found_ = 0;
  std::int32_t claim_ = 0;
  bool claimed_ = false;
};

}  // namespace dozey
