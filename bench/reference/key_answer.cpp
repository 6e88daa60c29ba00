// The reference for a key's answer: the least a C++ program can do for a caller on a serial
// line. It opens the line named by its argument, waits in poll() for a key, reads it and
// answers with one screen of about the town square's size in one write, ending in the prompt
// the benchmark waits for. Linked the way the door is (statically).
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace {

bool Send(int line, const std::string& text) {
  return write(line, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const int line = open(argv[1], O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (line < 0) return 1;
  termios raw{};
  if (tcgetattr(line, &raw) == 0) {
    cfmakeraw(&raw);
    tcsetattr(line, TCSANOW, &raw);
  }
  const std::string screen(2000, '.');
  if (!Send(line, screen + "Your command, ")) return 1;
  pollfd key{line, POLLIN, 0};
  while (poll(&key, 1, -1) >= 0) {
    if ((key.revents & (POLLHUP | POLLERR)) != 0) return 0;
    char typed = 0;
    if (read(line, &typed, 1) != 1) return 0;
    if (!Send(line, screen + (typed == 'O' ? "<MORE>" : "Your command, "))) return 1;
  }
  return 0;
}
