/*
 * Defines link, linkat, rename, unlink, fsync, fdatasync, close and stat64 inside the test
 * program, so that its calls arrive here first and are then passed on to the real functions.
 * Around the real call a wrapper consults the global switches: a link can be refused or kill the
 * process, a rename can run a hook first, successful changes and flushes are logged, and stat64
 * can report a changed inode number. Switches, log and counter are plain globals without a lock,
 * so a test has to set them while no other thread makes these calls.
 */
#include "platform/files/file_system_switches.h"

#include <dirent.h>
#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <utility>

namespace file_system_switches {

bool killed_at_link = false;
bool links_refused = false;
bool forgetful_kernel = false;
std::function<void(const char* from)> before_rename;
bool disk_log_kept = false;

std::vector<std::string>& DiskLog() {
  // Built at the first call, so the log is ready even for a wrapper that runs while other globals
  // are still being initialised.
  static std::vector<std::string> log;
  return log;
}

namespace {

unsigned long long g_forgotten = 0;  // how often the kernel forgot the closed files

}  // namespace

void ForgetFiles() { ++g_forgotten; }

// Flag and log are global, so only one of these may live at a time: a second would empty the first
// one's entries, and its end would stop the logging for both.
KeptDiskLog::KeptDiskLog() {
  DiskLog().clear();
  disk_log_kept = true;
}

KeptDiskLog::~KeptDiskLog() {
  disk_log_kept = false;
  DiskLog().clear();
}

std::vector<std::string> KeptDiskLog::Flushes() const {
  std::vector<std::string> flushes;
  for (const std::string& entry : DiskLog()) {
    if (entry.rfind("flush ", 0) == 0) flushes.push_back(entry);
  }
  return flushes;
}

bool KeptDiskLog::FlushedAfter(const std::string& change, const std::string& flush) const {
  const auto& log = DiskLog();
  // Searches backwards for the last `change`, because a flush before it does not cover it: "flush
  // /d/", "rename /d/A" gives false, the reverse order true. Entries are compared whole, so both
  // arguments must be spelled as the log writes them.
  for (std::size_t i = log.size(); i-- > 0;) {
    if (log[i] == change) {
      for (std::size_t j = i + 1; j < log.size(); ++j) {
        if (log[j] == flush) return true;
      }
      return false;
    }
  }
  return false;
}

}  // namespace file_system_switches

namespace {

// 0 lets the caller go on to the real link; -1 comes with EPERM, the error Linux gives where hard
// links are not supported. SIGKILL cannot be caught, so no destructor or handler tidies up after
// it.
int LinkAnswer() {
  if (file_system_switches::killed_at_link) raise(SIGKILL);
  if (!file_system_switches::links_refused) return 0;
  errno = EPERM;
  return -1;
}

bool OpenHere(const struct stat64& file) {
  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) return false;
  bool open = false;
  while (const dirent* entry = readdir(fds)) {
    struct stat status {};
    // "." and ".." have to be skipped, since atoi would make 0 of them and descriptor 0 would be
    // examined instead. Device and inode are compared rather than names, so a file renamed since
    // its opening is still found.
    if (entry->d_name[0] != '.' && fstat(atoi(entry->d_name), &status) == 0 &&
        status.st_dev == file.st_dev && status.st_ino == file.st_ino) {
      open = true;
    }
  }
  closedir(fds);
  return open;
}

// RTLD_NEXT finds the definition after this program's own; a plain lookup could return the
// wrapper, which would then call itself. `Call` must match the real signature, as the cast checks
// nothing.
template <typename Call>
Call Real(const char* name) {
  return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

// A name as it stands in its directory, the directory's links resolved; the name itself
// may be gone, or not there yet.
std::string LoggedName(const char* path) {
  const std::string name(path);
  const std::size_t slash = name.rfind('/');
  // Only the directory part goes through realpath, which would fail for a name just removed and
  // would follow a last name that is a link. "mail/A" splits into "mail/" and "A"; a bare "A" is
  // taken to be in ".".
  const std::string dir = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  char real[PATH_MAX];
  if (realpath(dir.c_str(), real) == nullptr) return name;
  return std::string(real) + "/" + name.substr(slash == std::string::npos ? 0 : slash + 1);
}

void LogFlush(int fd) {
  if (!file_system_switches::disk_log_kept) return;
  char real[PATH_MAX];
  // readlink writes no terminating NUL, so the path is built from the length it returns.
  const ssize_t length =
      readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), real, sizeof real - 1);
  if (length < 0) return;
  std::string path(real, static_cast<std::size_t>(length));
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) && path != "/") path += "/";
  file_system_switches::DiskLog().push_back("flush " + path);
}

void LogName(const char* what, const char* path) {
  if (file_system_switches::disk_log_kept) {
    file_system_switches::DiskLog().push_back(std::string(what) + " " + LoggedName(path));
  }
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
    // Taken out and cleared before it runs, so a rename made by the hook itself does not start it
    // again. The explicit nullptr is needed because a moved-from std::function need not be empty.
    const auto act = std::move(file_system_switches::before_rename);
    file_system_switches::before_rename = nullptr;
    act(from);
  }
  const int renamed = real(from, to);
  if (renamed == 0) LogName("rename", to);
  return renamed;
}

extern "C" int unlink(const char* path) noexcept {
  static const auto real = Real<int (*)(const char*)>("unlink");
  const int removed = real(path);
  if (removed == 0) LogName("remove", path);
  return removed;
}

extern "C" int fsync(int fd) {
  static const auto real = Real<int (*)(int)>("fsync");
  const int flushed = real(fd);
  if (flushed == 0) LogFlush(fd);
  return flushed;
}

extern "C" int fdatasync(int fd) {
  static const auto real = Real<int (*)(int)>("fdatasync");
  const int flushed = real(fd);
  if (flushed == 0) LogFlush(fd);
  return flushed;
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
  // Asked before the number is changed, as OpenHere compares it with the real ones from fstat.
  if (looked == 0 && file_system_switches::forgetful_kernel && S_ISREG(status->st_mode) &&
      !OpenHere(*status)) {
    // The count goes into the upper 32 bits, so each forgetting gives a different number: inode 5
    // after two of them shows as 5 + 2 * 2^32 = 8589934597.
    status->st_ino += file_system_switches::g_forgotten << 32;
  }
  return looked;
}
