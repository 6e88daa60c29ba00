#include "platform/line/link.h"
#include "platform/process/signal_flags.h"

namespace dozey {

namespace {

class NoPortLink : public Link {
 public:
  // No line of its own to lose; only the session's hang-up ends it.
  bool CarrierLost() override { return HangUpSignalled(); }
  int ReadByte() override { return -1; }
  std::vector<Watched> Watches(Watch) const override { return {}; }
  SendResult Send(std::string_view bytes) override { return {bytes.size(), SendOutcome::Taken}; }
  void Purge() override {}
  void Close() override {}
};

}  // namespace

std::unique_ptr<Link> MakeNoPortLink() { return std::make_unique<NoPortLink>(); }

}  // namespace dozey
