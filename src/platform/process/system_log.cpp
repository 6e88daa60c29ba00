#include "platform/process/system_log.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <syslog.h>
#include <unistd.h>

namespace dozey {

namespace {

// syslog(3) keeps its own state for the whole process; the node its lines name is kept beside
// it, so that a line from deep in a visit names the node without being handed it.
std::string node_named;

bool SameFile(const struct stat& a, const struct stat& b) {
  if (a.st_dev == b.st_dev && a.st_ino == b.st_ino) return true;
  // One terminal opened under two names (a pty by its number, or the caller's line as
  // /dev/tty, the process's controlling terminal) is still one terminal.
  if (!S_ISCHR(a.st_mode) || !S_ISCHR(b.st_mode)) return false;
  const dev_t controlling = makedev(5, 0);
  return a.st_rdev == b.st_rdev || a.st_rdev == controlling || b.st_rdev == controlling;
}

}  // namespace

void NameNodeForTheSystem(const std::string& node) { node_named = node; }

bool StandardErrorStandsApart() {
  struct stat error {};
  if (fstat(STDERR_FILENO, &error) != 0) return false;
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO}) {
    struct stat other {};
    if (fstat(fd, &other) == 0 && SameFile(error, other)) return false;
  }
  return true;
}

void TellTheSystem(const std::string& text) {
  const std::string line = node_named.empty() ? text : "node " + node_named + ": " + text;
  openlog("dozey", LOG_PID, LOG_USER);
  syslog(LOG_ERR, "%s", line.c_str());
  closelog();
  if (!StandardErrorStandsApart()) return;
  const std::string whole = "dozey: " + line + "\n";
  // Nothing more can be done for a line standard error does not take.
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, whole.data(), whole.size());
}

}  // namespace dozey
