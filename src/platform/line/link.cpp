/*
 * Picks the link for a request: one that carries nothing, the COM device, or standard input and
 * output, with either real line wrapped when the settings call for a UTF-8 caller.
 */
#include "platform/line/link.h"

#include "platform/files/settings.h"
#include "platform/line/serial_link.h"
#include "platform/line/stdio_link.h"
#include "platform/line/utf8_caller_link.h"
#include "platform/process/signal_flags.h"

namespace dozey {

namespace {

class NoPortLink : public Link {
 public:
  // No line of its own to lose; only the session's hang-up ends it.
  bool CarrierLost() override { return HangUpSignalled(); }
  int ReadByte() override { return -1; }
  std::vector<Watched> Watches(Watch) const override { return {}; }
  // Claims the full length, so a sender advancing by the count finishes: 80 bytes given, 80 taken.
  SendResult Send(std::string_view bytes) override { return {bytes.size(), SendOutcome::Taken}; }
  void Purge() override {}
  void Close() override {}
};

}  // namespace

std::unique_ptr<Link> MakeNoPortLink() { return std::make_unique<NoPortLink>(); }

namespace {

class SystemLinkOpener : public LinkOpener {
 public:
  explicit SystemLinkOpener(Settings settings) : settings_(std::move(settings)) {}

  std::unique_ptr<Link> Open(const LinkRequest& request) override {
    if (request.port <= 0) return MakeNoPortLink();
    // The requested speed matters only to the COM device, the telnet setting only to the standard
    // streams.
    std::unique_ptr<Link> line =
        request.internal ? OpenSerialLink(settings_.ComDevice(request.port), request.speed)
                         : OpenStandardStreamsLink(settings_.telnet);
    if (settings_.caller_utf8) return MakeUtf8CallerLink(std::move(line));
    return line;
  }

 private:
  // Held by value, so the opener may outlive the Settings it was made from.
  Settings settings_;
};

}  // namespace

std::unique_ptr<LinkOpener> MakeLinkOpener(const Settings& settings) {
  return std::make_unique<SystemLinkOpener>(settings);
}

}  // namespace dozey
