/* Fault injection for bench/many_visits.py: a node started with this library preloaded dies
 * (SIGKILL) the moment it has made the lock file named by DOZEY_KILL_AT_LOCK, so it is killed
 * while it holds that lock, exactly as a node whose power fails would be. With
 * DOZEY_SIGNAL_AT_LOCK=STOP it is stopped there instead (SIGSTOP), as a node that hangs for
 * a while and then goes on. Where links are refused (FAT) the lock is made by an exclusive
 * create: the node dies once the lock is written and closed, or, with
 * DOZEY_SIGNAL_AT_LOCK=EMPTY, the moment the file is made, before its first byte. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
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

static int BeforeTheFirstByte(void) {
  const char *name = getenv("DOZEY_SIGNAL_AT_LOCK");
  return name != NULL && strcmp(name, "EMPTY") == 0;
}

static int lock_made_in_place = -1; /* its descriptor, until it is closed */

static int Opened(const char *path, int flags, int fd) {
  if (fd >= 0 && (flags & O_CREAT) && (flags & O_EXCL) && IsTheLock(path)) {
    if (BeforeTheFirstByte()) raise(SIGKILL);
    lock_made_in_place = fd;
  }
  return fd;
}

static int RealOpen(const char *symbol, const char *path, int flags, mode_t mode) {
  int (*real)(const char *, int, ...) = (int (*)(const char *, int, ...))dlsym(RTLD_NEXT, symbol);
  return Opened(path, flags, real(path, flags, mode));
}

/* The mode is there only when the flags make a file. */
#define MODE_AFTER(flags) \
  va_list args; \
  va_start(args, flags); \
  mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0; \
  va_end(args)

int open(const char *path, int flags, ...) {
  MODE_AFTER(flags);
  return RealOpen("open", path, flags, mode);
}

int open64(const char *path, int flags, ...) {
  MODE_AFTER(flags);
  return RealOpen("open64", path, flags, mode);
}

int close(int fd) {
  int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "close");
  int closed = real(fd);
  if (fd == lock_made_in_place) {
    lock_made_in_place = -1;
    if (closed == 0) raise(TheSignal());
  }
  return closed;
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
