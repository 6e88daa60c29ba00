/*
 * Stands in for a line that can carry nothing: it yields no bytes, gives a wait nothing to watch
 * and keeps the reason handed to it for OpenFailure.
 */
#include "platform/line/dead_line_link.h"

#include "platform/process/signal_flags.h"

namespace dozey {

namespace {

class DeadLineLink : public Link {
 public:
  explicit DeadLineLink(std::string open_failure) : open_failure_(std::move(open_failure)) {}
  bool CarrierLost() override { return HangUpSignalled(); }
  int ReadByte() override { return -1; }
  std::vector<Watched> Watches(Watch) const override { return {}; }
  // Held would mean waiting for room, and Watches offers nothing to wake for.
  SendResult Send(std::string_view) override { return {0, SendOutcome::Refused}; }
  void Purge() override {}
  void Close() override {}
  std::string OpenFailure() const override { return open_failure_; }

 private:
  std::string open_failure_;
};

}  // namespace

std::unique_ptr<Link> MakeDeadLineLink(std::string open_failure) {
  return std::make_unique<DeadLineLink>(std::move(open_failure));
}

}  // namespace dozey
