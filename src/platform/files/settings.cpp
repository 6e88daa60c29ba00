#include "platform/files/settings.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/files/file_ops.h"
#include "platform/files/host_path.h"
#include "platform/files/letter_case.h"

namespace dozey {

namespace {

std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A text bound for the caller's and the sysop's screens keeps its letters, those of the code
// page (128 to 255) too, and loses the control bytes that would move, clear or query them.
std::string ScreenText(std::string_view value) {
  std::string text;
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) text += c;
  }
  return text;
}

// The n of a COM<n> key, or 0 when the key is no port's.
int PortOfKey(std::string_view key) {
  if (key.size() <= 3 || key.substr(0, 3) != "COM") return 0;
  const std::string_view digits = key.substr(3);
  int port = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  // The digits must reach the end of the key: COM2 gives 2, while COM2X stops at the X and COM0 is
  // below 1, so both give 0.
  if (error != std::errc() || end != digits.data() + digits.size() || port < 1) return 0;
  return port;
}

// A whole number of minutes, at most a year's; nothing for any other text.
std::optional<long> Minutes(std::string_view value) {
  long minutes = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), minutes);
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  // from_chars accepts a minus sign, hence the lower bound. The upper one is 366 * 24 * 60 =
  // 527040.
  if (minutes < 0 || minutes > 366L * 24 * 60) return std::nullopt;
  return minutes;
}

void ApplyLine(std::string_view line, Settings& settings) {
  line = line.substr(0, line.find(';'));
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return;
  const std::string key = UpperCase(TrimBlanks(line.substr(0, equals)));
  const std::string_view value = TrimBlanks(line.substr(equals + 1));
  if (key == "LOGFILE") {
    settings.LogFile = std::string(value);
    return;
  }
  if (value.empty()) return;
  if (key == "BOARDNAME") {
    if (std::string name = ScreenText(value); !name.empty()) settings.BoardName = std::move(name);
  } else if (key == "CALLERCHARSET") {
    const std::string charset = UpperCase(value);
    if (charset == "UTF-8" || charset == "UTF8") settings.caller_utf8 = true;
    if (charset == "CP437") settings.caller_utf8 = false;
  } else if (key == "TELNET") {
    const std::string answer = UpperCase(value);
    if (answer == "YES") settings.telnet = true;
    if (answer == "NO") settings.telnet = false;
  } else if (key == "IDLEMINUTES") {
    if (const auto minutes = Minutes(value)) settings.IdleMinutes = *minutes;
  } else if (const int port = PortOfKey(key); port > 0) {
    settings.com_devices[port] = std::string(value);
  }
}

}  // namespace

std::string Settings::ComDevice(int port) const {
  const auto found = com_devices.find(port);
  if (found != com_devices.end()) return found->second;
  // Ports count from 1 and the devices from 0, so port 1 is /dev/ttyS0.
  return "/dev/ttyS" + std::to_string(port - 1);
}

Settings ParseSettings(const std::string& text) {
  Settings settings;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // The last line may lack a newline. npos + 1 would wrap to 0 and give the same text again for
    // ever, so that case empties rest instead.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ApplyLine(line, settings);
  }
  return settings;
}

Settings ReadSettings(const std::string& program_dir) {
  const std::string path = HostPath(program_dir, "DOZEY.CFG");
  if (StatFile(path) == FileState::Missing) return Settings{};
  std::string text = ReadFileStart(path, kSettingsReadLimit + 1);
  if (text.size() <= kSettingsReadLimit) return ParseSettings(text);
  // The line the bound cuts through goes too, so no setting is taken half-read.
  text.resize(kSettingsReadLimit);
  const std::size_t line_end = text.rfind('\n');
  text.resize(line_end == std::string::npos ? 0 : line_end + 1);
  Settings settings = ParseSettings(text);
  settings.left_unread = path + " is longer than " + std::to_string(kSettingsReadLimit) +
                         " bytes: only its first " + std::to_string(text.size()) +
                         " were read";
  return settings;
}

}  // namespace dozey
