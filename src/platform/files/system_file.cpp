#include "platform/files/system_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/process/descriptor.h"

namespace dozey {

std::string ReadSystemFile(const std::string& path, std::size_t limit) {
  const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC), false);
  if (!file.valid()) return "";
  std::string content;
  constexpr std::size_t kChunk = 16384;
  while (content.size() < limit) {
    const std::size_t at = content.size();
    content.resize(at + std::min(kChunk, limit - at));
    const ssize_t n = read(file.fd(), content.data() + at, content.size() - at);
    content.resize(at + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    if (n == 0 || (n < 0 && errno != EINTR)) break;
  }
  return content;
}

std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    lines.push_back(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

}  // namespace dozey
