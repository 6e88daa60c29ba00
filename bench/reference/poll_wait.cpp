// The reference for a waiting node: the least a C++ program can do while its caller thinks.
// It shows the prompt the door shows, then sleeps in poll() on its terminal until a byte
// comes or the terminal hangs up. Linked the way the door is (statically).
#include <poll.h>
#include <unistd.h>

int main() {
  constexpr char kPrompt[] = "Whatever do you do, ";
  if (write(STDOUT_FILENO, kPrompt, sizeof kPrompt - 1) < 0) return 1;
  pollfd terminal{STDIN_FILENO, POLLIN, 0};
  while (poll(&terminal, 1, -1) < 0) {
  }
  return 0;
}
