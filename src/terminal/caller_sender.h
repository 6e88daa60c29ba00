#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/line/link.h"

namespace dozey {

// What a send loop does where the line does not simply take the bytes; a flush in the visit
// and the last bytes at the end of the run differ only in these.
struct SendPatience {
  // Asked before every attempt; false drops what is left.
  std::function<bool()> go_on;
  // Flow control holds the line: wait for it to let go. False drops what is left.
  std::function<bool()> wait_for_room;
  // The line has refused the bytes too many times running; what is left is already dropped.
  std::function<void()> give_up;
};

// The bytes gathered for the caller and the one loop that sends them down the line.
class CallerSender {
 public:
  // Gathers `text`, unless the caller has been cut off. The size gathered so far.
  std::size_t Gather(std::string_view text);
  // Sends what is gathered, as `patience` allows; nothing is gathered afterwards.
  void SendGathered(Link& link, const SendPatience& patience);
  // What is gathered will never reach the caller.
  void Drop() { gathered_.clear(); }
  // With nothing gathered, the room kept for the next screen goes back to the heap.
  void ReleaseRoom();
  // The caller's line takes nothing more: what is gathered and whatever comes later is dropped.
  void CutOff();

 private:
  std::string gathered_;
  bool cut_off_ = false;
};

}  // namespace dozey
