#include "terminal/status_row.h"

#include <algorithm>

namespace dozey {

namespace {

constexpr std::size_t kCallerWidth = 43;   // columns 1 to 43, the last one always blank
constexpr std::size_t kMinutesWidth = 12;  // columns 44 to 55, "999 min left" at most
constexpr std::string_view kIdleWarning = "Idle: the visit ends soon";  // columns 56 to 80

constexpr int kCallerColour = 11;
constexpr int kWarningColour = 12;

std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

void StatusRow::SetCaller(std::string_view name, std::string_view alias, std::string_view line) {
  in_use_ = true;
  const std::size_t room = kCallerWidth - 1;
  const std::size_t frame = std::string_view(" ()").size() + line.size();
  // The longer of the two gives up a letter at a time, so both stay as recognisable as the
  // room allows; a line too long even for that is simply cut.
  if (name.size() + alias.size() + frame > room && frame < room) {
    while (name.size() + alias.size() > room - frame) {
      if (name.size() >= alias.size()) {
        name.remove_suffix(1);
      } else {
        alias.remove_suffix(1);
      }
    }
  }
  caller_ = std::string(WithoutTrailingBlanks(name)) + " (" +
            std::string(WithoutTrailingBlanks(alias)) + ")" + std::string(line);
  caller_.resize(std::min(caller_.size(), room));
}

std::vector<StatusRow::Piece> StatusRow::Pieces() const {
  std::string minutes;
  if (minutes_ >= 0) minutes = std::to_string(minutes_) + " min left";
  minutes.insert(0, kMinutesWidth - std::min(kMinutesWidth, minutes.size()), ' ');
  return {{kCallerColour, Padded(caller_, kCallerWidth)},
          {minutes_ >= 0 && minutes_ <= 2 ? kWarningColour : kCallerColour,
           Padded(minutes, kMinutesWidth)},
          {kWarningColour,
           idle_warning_ ? std::string(kIdleWarning) : std::string(kIdleWarning.size(), ' ')}};
}

}  // namespace dozey
