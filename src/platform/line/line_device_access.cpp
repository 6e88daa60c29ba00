/*
 * Asks access() for reading and writing together, judged by the real user ID; errno supplies the
 * reason.
 */
#include "platform/line/line_device_access.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dozey {

std::string WhyLineDeviceIsClosed(const std::string& device) {
  if (access(device.c_str(), R_OK | W_OK) == 0) return "";
  return "cannot open " + device + ": " + std::strerror(errno);
}

}  // namespace dozey
