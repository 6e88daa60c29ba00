#include "terminal/caller_sender.h"

namespace dozey {

namespace {

// A line that refuses bytes this many times running is given up.
constexpr int kRefusedSends = 100;

}  // namespace

std::size_t CallerSender::Gather(std::string_view text) {
  if (!cut_off_) gathered_ += text;
  return gathered_.size();
}

void CallerSender::ReleaseRoom() {
  if (gathered_.empty()) std::string().swap(gathered_);
}

void CallerSender::CutOff() {
  cut_off_ = true;
  gathered_.clear();
}

void CallerSender::SendGathered(Link& link, const SendPatience& patience) {
  std::size_t done = 0;
  int refused = 0;
  // The patience may drop what is gathered (a hang-up, a caller cut off) while it decides.
  while (done < gathered_.size() && patience.go_on()) {
    const SendResult sent = link.Send(std::string_view(gathered_).substr(done));
    done += sent.taken;
    if (sent.outcome == SendOutcome::Taken) {
      refused = 0;
    } else if (sent.outcome == SendOutcome::Held) {
      if (!patience.wait_for_room()) break;
    } else if (++refused == kRefusedSends) {
      gathered_.clear();
      patience.give_up();
      return;
    }
  }
  gathered_.clear();
}

}  // namespace dozey
