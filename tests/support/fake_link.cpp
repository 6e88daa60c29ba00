#include <algorithm>

#include "support/fakes.h"

bool FakeLink::CarrierLost() {
  if (before_carrier_check) before_carrier_check();
  return !carrier;
}

int FakeLink::ReadByte() {
  if (received_.empty()) return -1;
  const int byte = received_.front();
  received_.pop_front();
  return byte;
}

std::size_t FakeLink::Send(std::string_view bytes) {
  if (refuse_sends || !carrier) return 0;
  std::size_t taken = bytes.size();
  if (drop_carrier_after_sent >= 0) {
    const long room = std::max(0L, drop_carrier_after_sent - static_cast<long>(sent.size()));
    taken = std::min(taken, static_cast<std::size_t>(room));
    if (static_cast<long>(taken) == room) carrier = false;
  }
  sent.append(bytes.substr(0, taken));
  if (taken > 0) ++sends;
  return taken;
}

void FakeLink::Purge() {
  received_.clear();
  ++purged;
}

void FakeLink::Receive(std::string_view bytes) {
  received_.insert(received_.end(), bytes.begin(), bytes.end());
}

namespace {

// What the terminal owns in place of the opener's FakeLink, which outlives it.
class LinkStandIn : public dozey::Link {
 public:
  explicit LinkStandIn(FakeLink& link) : link_(link) {}
  bool CarrierLost() override { return link_.CarrierLost(); }
  int ReadByte() override { return link_.ReadByte(); }
  int InputFd() const override { return link_.InputFd(); }
  std::size_t Send(std::string_view bytes) override { return link_.Send(bytes); }
  void Purge() override { link_.Purge(); }
  void Close() override { link_.Close(); }

 private:
  FakeLink& link_;
};

}  // namespace

std::unique_ptr<dozey::Link> FakeLinkOpener::Open(const dozey::LinkRequest& request) {
  requests.push_back(request);
  return std::make_unique<LinkStandIn>(link);
}
