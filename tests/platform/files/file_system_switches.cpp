/*
 * Puts its own linkat, link, rename, close and stat64 in front of the C library's for the whole
 * test program. Each finds the real function with dlsym and calls it, after or before applying the
 * switches; both link calls share LinkAnswer.
 */
#include "platform/files/file_system_switches.h"

#include <dirent.h>
#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace file_system_switches {

bool killed_at_link = false;
bool links_refused = false;
bool forgetful_kernel = false;
std::function<void(const char* from)> before_rename;

namespace {

unsigned long long g_forgotten = 0;  // how often the kernel forgot the closed files

}  // namespace

void ForgetFiles() { ++g_forgotten; }

}  // namespace file_system_switches

namespace {

int LinkAnswer() {
  if (file_system_switches::killed_at_link) raise(SIGKILL);
  if (!file_system_switches::links_refused) return 0;
  // EPERM is what Linux reports where a file system has no hard links.
  errno = EPERM;
  return -1;
}

// Compares device and inode, since a descriptor carries no name. Entries starting with a dot are
// skipped because atoi would turn "." into 0, the standard input.
bool OpenHere(const struct stat64& file) {
  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) return false;
  bool open = false;
  while (const dirent* entry = readdir(fds)) {
    struct stat status {};
    if (entry->d_name[0] != '.' && fstat(atoi(entry->d_name), &status) == 0 &&
        status.st_dev == file.st_dev && status.st_ino == file.st_ino) {
      open = true;
    }
  }
  closedir(fds);
  return open;
}

template <typename Call>
Call Real(const char* name) {
  return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) {
  static const auto real = Real<int (*)(int, const char*, int, const char*, int)>("linkat");
  if (LinkAnswer() != 0) return -1;
  return real(from_dir, from, to_dir, to, flags);
}

extern "C" int link(const char* from, const char* to) {
  static const auto real = Real<int (*)(const char*, const char*)>("link");
  if (LinkAnswer() != 0) return -1;
  return real(from, to);
}

extern "C" int rename(const char* from, const char* to) noexcept {
  static const auto real = Real<int (*)(const char*, const char*)>("rename");
  if (file_system_switches::before_rename) {
    // Taken out and cleared before it runs, so a rename made inside the action goes straight
    // through and does not start it again.
    const auto act = std::move(file_system_switches::before_rename);
    file_system_switches::before_rename = nullptr;
    act(from);
  }
  return real(from, to);
}

extern "C" int close(int fd) {
  static const auto real = Real<int (*)(int)>("close");
  const int closed = real(fd);
  if (file_system_switches::forgetful_kernel) file_system_switches::ForgetFiles();
  return closed;
}

extern "C" int stat64(const char* __restrict path, struct stat64* __restrict status) noexcept {
  static const auto real = Real<int (*)(const char*, struct stat64*)>("stat64");
  const int looked = real(path, status);
  if (looked == 0 && file_system_switches::forgetful_kernel && S_ISREG(status->st_mode) &&
      !OpenHere(*status)) {
    // Only the upper half of the number moves: after two forgets, inode 77 shows as 77 + 2 * 2^32
    // = 8589934669.
    status->st_ino += file_system_switches::g_forgotten << 32;
  }
  return looked;
}
