/* The floor for a node at the town square: the least a C program can do for a caller on
   its standard input and output. It draws one screen of about the square's size in one
   write, then waits in poll() for a key; each key gets one screen in one write ("V" one that
   ends in the stats screen's "<MORE>", "Q" the farewell, after which it ends), and a hang-up
   ends it. Built statically twice, with glibc and with musl. */
#include <poll.h>
#include <string.h>
#include <unistd.h>

static char screen[2100];

static int Send(const char* last) {
  const size_t body = 2000;
  memset(screen, '.', body);
  const size_t tail = strlen(last);
  memcpy(screen + body, last, tail);
  return write(STDOUT_FILENO, screen, body + tail) == (ssize_t)(body + tail);
}

int main(void) {
  if (!Send("Your command, ")) return 1;
  struct pollfd key = {STDIN_FILENO, POLLIN, 0};
  for (;;) {
    if (poll(&key, 1, -1) < 0) continue;
    char typed = 0;
    if (read(STDIN_FILENO, &typed, 1) != 1) return 0;
    if (typed == 'Q') return Send("Escorting you back") ? 0 : 1;
    if (!Send(typed == 'V' ? "<MORE>" : "Your command, ")) return 1;
  }
}
