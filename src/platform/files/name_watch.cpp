#include "platform/files/name_watch.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/files/letter_case.h"

namespace dozey {

namespace {

constexpr long kFuse = 0x65735546;

// File systems whose changes may come from another machine, which no watch here ever sees.
constexpr long kShares[] = {
    0x6969,                         // NFS
    0x517B,                         // SMB
    static_cast<long>(0xFE534D42),  // SMB2
    static_cast<long>(0xFF534D42),  // CIFS
    0x01021997,                     // 9P
    0x00C36400,                     // Ceph
    0x5346414F,                     // AFS
    0x73757245,                     // Coda
};

enum class Place { Local, Fuse, Share };

Place PlaceOf(const std::string& dir) {
  struct statfs found {};
  // A file system that cannot say what it is gets no watch: looking on the clock always works.
  if (statfs(dir.c_str(), &found) != 0) return Place::Share;
  const long type = static_cast<long>(found.f_type);
  if (type == kFuse) return Place::Fuse;
  for (const long share : kShares) {
    if (type == share) return Place::Share;
  }
  return Place::Local;
}

// Its last link removed or replaced (the link count changes), the file renamed away, or gone.
constexpr std::uint32_t kGoing = IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_DONT_FOLLOW;
// A name of the directory removed, renamed away, or replaced by a file renamed over it.
constexpr std::uint32_t kNameGoing = IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;

// Whether a file stands under the name, asked of the disk itself: the kernel may still show
// a file that went under another spelling of its name.
bool OnTheDisk(const std::string& path) {
  struct statx status {};
  return statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC, STATX_TYPE,
               &status) == 0 ||
         errno != ENOENT;
}

std::string NameIn(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

NameWatch::NameWatch(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const Place place = PlaceOf(dir);
  if (place == Place::Share) return;
  fd_ = Descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC), true);
  // Without the directory's watch the file's own still serves the spelling it was made under.
  fuse_ = place == Place::Fuse;
  if (fuse_ && fd_.valid()) directory_ = inotify_add_watch(fd_.fd(), dir.c_str(), kNameGoing);
}

bool NameWatch::Follow(const std::string& path) {
  if (!fd_.valid()) return true;
  name_ = UpperCase(NameIn(path));
  const int watch = inotify_add_watch(fd_.fd(), path.c_str(), kGoing);
  const int error = errno;
  if (watch != followed_ && followed_ >= 0) inotify_rm_watch(fd_.fd(), followed_);
  followed_ = watch;
  // A file this node may see but not read (another user's, mode 0600) or a full table of
  // watches is no file gone: it is looked at on the clock, as on a share.
  if (watch < 0) return error != ENOENT;
  // Looked at once the watch stands, so that its going afterwards is never missed.
  return !fuse_ || OnTheDisk(path);
}

bool NameWatch::Went() {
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
      // A file followed before that goes now is no news; lost events may hide anything.
      if (event.wd == followed_ || (event.mask & IN_Q_OVERFLOW) != 0) went = true;
      if (event.wd == directory_ && directory_ >= 0 && event.len > 0 &&
          UpperCase(name) == name_) {
        went = true;
      }
    }
  }
}

}  // namespace dozey
