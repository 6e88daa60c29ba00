// DOZEY.CFG as a careless editor could leave it: any bytes at all.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/files/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const dozey::Settings settings = dozey::ParseSettings(text);
  if (settings.BoardName.empty()) std::abort();
  for (const auto& [port, device] : settings.com_devices) {
    if (port < 1 || device.empty() || settings.ComDevice(port) != device) std::abort();
  }
  settings.ComDevice(1);
  return 0;
}
