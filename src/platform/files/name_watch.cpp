#include "platform/files/name_watch.h"

#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/files/letter_case.h"

namespace dozey {

namespace {

// File systems whose changes may come from another machine, which no watch here ever sees.
constexpr long kShares[] = {
    0x65735546,                     // FUSE (sshfs, smbnetfs, fusefat, exfat-fuse)
    0x6969,                         // NFS
    0x517B,                         // SMB
    static_cast<long>(0xFE534D42),  // SMB2
    static_cast<long>(0xFF534D42),  // CIFS
    0x01021997,                     // 9P
    0x00C36400,                     // Ceph
    0x5346414F,                     // AFS
    0x73757245,                     // Coda
};

bool OnAShare(const std::string& dir) {
  struct statfs found {};
  // A file system that cannot say what it is gets no watch: looking on the clock always works.
  if (statfs(dir.c_str(), &found) != 0) return true;
  for (const long share : kShares) {
    if (static_cast<long>(found.f_type) == share) return true;
  }
  return false;
}

}  // namespace

NameWatch::NameWatch(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  name_ = LowerCase(path.substr(slash == std::string::npos ? 0 : slash + 1));
  if (OnAShare(dir)) return;
  Descriptor watch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC), true);
  if (!watch.valid()) return;
  constexpr std::uint32_t kGoing = IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF |
                                   IN_UNMOUNT | IN_ONLYDIR;
  if (inotify_add_watch(watch.fd(), dir.c_str(), kGoing) < 0) return;
  fd_ = std::move(watch);
}

bool NameWatch::NameWent() {
  if (!fd_.valid()) return false;
  bool went = false;
  alignas(inotify_event) char events[4096];
  for (;;) {
    const ssize_t got = read(fd_.fd(), events, sizeof events);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return went;
    for (ssize_t at = 0; at < got;) {
      inotify_event event;
      std::memcpy(&event, events + at, sizeof event);
      const char* name = events + at + sizeof event;
      at += static_cast<ssize_t>(sizeof event + event.len);
      // The directory itself gone, or events lost: the name may have gone with them.
      if ((event.mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) != 0) {
        went = true;
        continue;
      }
      if (event.len > 0 && LowerCase(std::string(name, strnlen(name, event.len))) == name_) {
        went = true;
      }
    }
  }
}

}  // namespace dozey
