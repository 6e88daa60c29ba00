/*
 * Acts as a line with nothing behind it: reads bring no byte, sends are refused with none taken,
 * and only a hang-up signal counts as lost carrier.
 */
#include "platform/dead_line_link.h"

#include "platform/signals.h"

namespace dozey {

namespace {

class DeadLineLink : public Link {
 public:
  bool CarrierLost() override { return HangUpSignalled(); }
  int ReadByte() override { return -1; }
  std::vector<Watched> Watches(Watch) const override { return {}; }
  SendResult Send(std::string_view) override { return {0, SendOutcome::Refused}; }
  void Purge() override {}
  void Close() override {}
};

}  // namespace

std::unique_ptr<Link> MakeDeadLineLink() { return std::make_unique<DeadLineLink>(); }

}  // namespace dozey
