/*
 * Joins an input and an output descriptor into one link to the caller. Terminals among them go raw
 * in the constructor and back in Close, which the destructor also runs. The reading, sending and
 * purging calls are all handed ended_; once it is set, the link reports the carrier lost and gives
 * nothing to watch.
 */
#include "platform/stdio_link.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/fd_io.h"
#include "platform/line_send.h"
#include "platform/receive_buffer.h"
#include "platform/signals.h"
#include "platform/terminal_settings.h"

namespace dozey {

namespace {

class StdioLink : public Link {
 public:
  StdioLink(Descriptor in, Descriptor out) : in_(std::move(in)), out_(std::move(out)) {
    in_settings_ = TerminalSettings::Change(in_.fd(), MakeRawConsole);
    // One terminal on both sides is changed once: a second Change would find the raw settings and
    // keep those as the ones to put back.
    if (!in_settings_ || !SameDevice(in_.fd(), out_.fd())) {
      out_settings_ = TerminalSettings::Change(out_.fd(), MakeRawConsole);
    }
  }
  ~StdioLink() override { Close(); }

  bool CarrierLost() override {
    // A hang-up seen here is kept in ended_, so the link never comes back to life.
    if (!ended_ && HungUp(in_.fd())) ended_ = true;
    return ended_ || HangUpSignalled();
  }

  // Goes by the flags alone and does not ask the descriptor, so a hang-up that nothing has noticed
  // yet does not show.
  bool CarrierKnownLost() override { return ended_ || HangUpSignalled(); }

  int ReadByte() override { return received_.Take(in_, ended_); }

  std::vector<Watched> Watches(Watch wanted) const override {
    if (ended_) return {};
    // A hang-up shows on the caller's input; room on the output.
    if (wanted == Watch::Room) return {{out_.fd(), Watch::Room}, {in_.fd(), Watch::HangUp}};
    return {{in_.fd(), wanted}};
  }

  SendResult Send(std::string_view bytes) override { return SendOnLine(out_, bytes, ended_); }

  void Purge() override { received_.Discard(in_, ended_); }

  void Close() override {
    // Settings go back while the descriptors are still open, as tcsetattr needs them. A repeated
    // Close finds both pointers null.
    if (out_settings_) out_settings_->Restore();
    if (in_settings_) in_settings_->Restore();
    out_settings_.reset();
    in_settings_.reset();
    in_.Close();
    out_.Close();
    ended_ = true;
  }

 private:
  Descriptor in_;
  Descriptor out_;
  std::unique_ptr<TerminalSettings> in_settings_;
  std::unique_ptr<TerminalSettings> out_settings_;
  ReceiveBuffer received_;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<Link> MakeStdioLink(Descriptor in, Descriptor out) {
  return std::make_unique<StdioLink>(std::move(in), std::move(out));
}

std::unique_ptr<Link> OpenStandardStreamsLink() {
  return MakeStdioLink(OwnDescriptor(STDIN_FILENO, O_RDONLY),
                       OwnDescriptor(STDOUT_FILENO, O_WRONLY));
}

}  // namespace dozey
