#include "platform/line/expanding_send.h"

#include <algorithm>
#include <vector>

namespace dozey {

namespace {

// Each send expands no more than this, so a long wait for room never expands much twice.
constexpr std::size_t kMostAtOnce = 4096;

}  // namespace

SendResult ExpandingSend::Send(std::string_view bytes, const Expand& expand,
                               const SendLine& send) {
  bytes = bytes.substr(0, kMostAtOnce);
  std::string line;
  std::vector<std::size_t> form_ends;
  form_ends.reserve(bytes.size());
  for (char byte : bytes) {
    expand(static_cast<unsigned char>(byte), line);
    form_ends.push_back(line.size());
  }
  const SendResult sent = send(std::string_view(line).substr(std::min(form_sent_, line.size())));
  const std::size_t went = form_sent_ + sent.taken;
  const std::size_t taken =
      static_cast<std::size_t>(std::upper_bound(form_ends.begin(), form_ends.end(), went) -
                               form_ends.begin());
  form_sent_ = went - (taken == 0 ? 0 : form_ends[taken - 1]);
  return {taken, sent.outcome};
}

}  // namespace dozey
