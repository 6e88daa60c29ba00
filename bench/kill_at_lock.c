/* Fault injection for bench/many_visits.py: a node started with this library preloaded dies
 * (SIGKILL) the moment it has made the lock file named by DOZEY_KILL_AT_LOCK, so it is killed
 * while it holds that lock, exactly as a node whose power fails would be. With
 * DOZEY_SIGNAL_AT_LOCK=STOP it is stopped there instead (SIGSTOP), as a node that hangs for
 * a while and then goes on. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int IsTheLock(const char *path) {
  const char *name = getenv("DOZEY_KILL_AT_LOCK");
  size_t n, m;
  if (name == NULL || path == NULL) return 0;
  n = strlen(path);
  m = strlen(name);
  return n >= m && strcmp(path + n - m, name) == 0;
}

static int TheSignal(void) {
  const char *name = getenv("DOZEY_SIGNAL_AT_LOCK");
  return name != NULL && strcmp(name, "STOP") == 0 ? SIGSTOP : SIGKILL;
}

int link(const char *from, const char *to) {
  int (*real)(const char *, const char *) = (int (*)(const char *, const char *))dlsym(RTLD_NEXT, "link");
  int made = real(from, to);
  if (made == 0 && IsTheLock(to)) raise(TheSignal());
  return made;
}

int linkat(int from_dir, const char *from, int to_dir, const char *to, int flags) {
  int (*real)(int, const char *, int, const char *, int) =
      (int (*)(int, const char *, int, const char *, int))dlsym(RTLD_NEXT, "linkat");
  int made = real(from_dir, from, to_dir, to, flags);
  if (made == 0 && IsTheLock(to)) raise(TheSignal());
  return made;
}
