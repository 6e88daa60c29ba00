#include "platform/files/link_rule.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <optional>

#include "platform/files/file_errors.h"
#include "platform/files/system_file.h"

namespace dozey {

namespace {

// As many links in a row as the system itself follows before it gives up (ELOOP).
constexpr int kMostLinksFollowed = 40;
// Far more than any board's list of accounts.
constexpr std::size_t kMostAccountBytes = 4 << 20;

// The account's name, as the sysop knows it, beside its number.
std::string AccountOf(uid_t uid) {
  std::string account = "user " + std::to_string(uid);
  const std::string accounts = ReadSystemFile("/etc/passwd", kMostAccountBytes);
  for (const std::string_view line : LinesOf(accounts)) {
    const std::size_t name_end = line.find(':');
    const std::size_t uid_at = line.find(':', name_end + 1);
    if (name_end == std::string::npos || uid_at == std::string::npos) continue;
    if (line.substr(uid_at + 1, line.find(':', uid_at + 1) - uid_at - 1) ==
        std::to_string(uid)) {
      return account + " (" + std::string(line.substr(0, name_end)) + ")";
    }
  }
  return account;
}

[[noreturn]] void RefuseChanged(const std::string& shown) {
  throw FileError("refused " + shown + ": the name changed while it was opened");
}

std::deque<std::string> PartsOf(const std::string& path) {
  std::deque<std::string> parts;
  std::size_t start = 0;
  while (start < path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, end - start);
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

Descriptor OpenDirectory(const char* path) {
  return Descriptor(open(path, O_PATH | O_DIRECTORY | O_CLOEXEC), false);
}

// A path walked one part at a time from the directory it begins in, so that every link on
// the way is looked at before it is followed.
class Walk {
 public:
  explicit Walk(const std::string& path)
      : dir_(OpenDirectory(path.front() == '/' ? "/" : ".")),
        parts_(PartsOf(path)),
        shown_(path.front() == '/' ? "/" : path.rfind("./", 0) == 0 ? "./" : "") {}

  bool started() const { return dir_.valid(); }
  bool AtLastPart() const { return parts_.size() <= 1; }
  int dir() const { return dir_.fd(); }
  // The part to take next: "." when the path names its directory.
  std::string part() const { return parts_.empty() ? "." : parts_.front(); }
  std::string PathOfPart() const { return shown_ + part(); }

  // Into the directory the next part names; false with errno set when it is none. Opened as
  // a directory first, so a disk mounted on demand there is mounted.
  bool Enter() {
    Descriptor next(
        openat(dir_.fd(), part().c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC), false);
    if (next.valid()) {
      shown_ += part() + "/";
      parts_.pop_front();
      dir_ = std::move(next);
      return true;
    }
    if (errno != ENOTDIR && errno != ELOOP) return false;
    const Descriptor link(openat(dir_.fd(), part().c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC),
                          false);
    struct stat status {};
    if (!link.valid() || fstat(link.fd(), &status) != 0) return false;
    if (S_ISLNK(status.st_mode)) return Follow(link, status);
    errno = ENOTDIR;
    return false;
  }

  // The next part, found to be a link as it was opened: followed when the rule allows it.
  void FollowLastPart() {
    Descriptor link(openat(dir_.fd(), part().c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC), false);
    struct stat status {};
    if (!link.valid() || fstat(link.fd(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      RefuseChanged(PathOfPart());
    }
    if (!Follow(link, status)) ThrowFileError("cannot follow the link", PathOfPart());
  }

  // The next part, looked at without being followed; nothing when it is missing.
  std::optional<struct stat> Look() const {
    struct stat status {};
    if (fstatat(dir_.fd(), part().c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) return std::nullopt;
      ThrowFileError("cannot look at", PathOfPart());
    }
    return status;
  }

 private:
  // The link's owner and text are read from one descriptor of it, so the text followed is
  // that of the link whose owner was looked at, whatever has taken its name since.
  bool Follow(const Descriptor& link, const struct stat& status) {
    const std::string shown = PathOfPart();
    if (++links_ > kMostLinksFollowed) ThrowFileError("cannot follow the link", shown, ELOOP);
    struct stat holder {};
    if (fstat(dir_.fd(), &holder) != 0) ThrowFileError("cannot look at the directory of", shown);
    if (status.st_uid != geteuid() && status.st_uid != holder.st_uid) {
      throw FileError("refused the link " + shown + ": it belongs to " +
                      AccountOf(status.st_uid) +
                      ", neither the user this runs as nor the owner of its directory");
    }
    char text[PATH_MAX + 1];
    const ssize_t length = readlinkat(link.fd(), "", text, sizeof text);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof text) return false;
    const std::string target(text, static_cast<std::size_t>(length));
    parts_.pop_front();
    std::deque<std::string> parts = PartsOf(target);
    parts_.insert(parts_.begin(), parts.begin(), parts.end());
    if (target.front() == '/') {
      dir_ = OpenDirectory("/");
      shown_ = "/";
    }
    return dir_.valid();
  }

  Descriptor dir_;
  std::deque<std::string> parts_;
  std::string shown_;
  int links_ = 0;
};

}  // namespace

Descriptor OpenUnderLinkRule(const std::string& path, int flags) {
  if (path.empty()) {
    errno = ENOENT;
    return Descriptor();
  }
  Walk walk(path);
  if (!walk.started()) return Descriptor();
  for (;;) {
    if (!walk.AtLastPart()) {
      if (!walk.Enter()) return Descriptor();
      continue;
    }
    Descriptor file(openat(walk.dir(), walk.part().c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0666),
                    false);
    if (file.valid() || errno != ELOOP) return file;
    walk.FollowLastPart();
  }
}

std::string FollowUnderLinkRule(const std::string& path) {
  if (path.empty()) throw FileError("no file name given");
  Walk walk(path);
  if (!walk.started()) ThrowFileError("cannot look at the directory of", path);
  for (;;) {
    if (!walk.AtLastPart()) {
      if (!walk.Enter()) ThrowFileError("cannot look at the directory of", walk.PathOfPart());
      continue;
    }
    const std::optional<struct stat> status = walk.Look();
    if (!status || !S_ISLNK(status->st_mode)) return walk.PathOfPart();
    walk.FollowLastPart();
  }
}

void RefuseOthersSharedFile(const Descriptor& file, const std::string& path) {
  struct stat status {};
  if (fstat(file.fd(), &status) != 0) ThrowFileError("cannot look at", path);
  if (status.st_nlink > 1 && status.st_uid != geteuid()) {
    throw FileError("refused to write " + path + ": it has " + std::to_string(status.st_nlink) +
                    " names and belongs to " + AccountOf(status.st_uid) +
                    ", not to the user this runs as");
  }
}

}  // namespace dozey
