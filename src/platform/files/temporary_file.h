#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/files/file_version.h"

namespace dozey {

// Every temporary file this program makes is named DOZEYTMP.<process id>.<host name>, beside
// the file it becomes, so that a later run on the same host can tell one left by a process
// that no longer exists (killed while writing it) and remove it.
inline constexpr std::string_view kTemporaryPrefix = "DOZEYTMP.";

// Whether a file written whole goes to the disk itself before it takes its name. A lock's
// three bytes need not: a crash leaves it whole or empty, and an empty lock is no lock.
enum class Flushing { ToDisk, NotNeeded };

// A new file beside `path`, written in full, flushed to disk unless `flushing` says it need
// not be, and closed, with the mode the umask leaves of 0666, or the mode and owner of
// `keep`, the file it is to replace. Its name is removed again when this goes, whatever
// happened in between (a failure while making it included), unless it was Renamed() on.
class TemporaryFile {
 public:
  TemporaryFile(const std::string& path, std::string_view bytes,
                const struct stat* keep = nullptr, Flushing flushing = Flushing::ToDisk);
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& name() const { return name_.path; }
  void Renamed() { name_.path.clear(); }

 private:
  struct RemovedName {
    std::string path;
    ~RemovedName();
  };
  RemovedName name_;
};

// The name of the temporary that process `pid` of this host makes in `dir` (ending in '/').
std::string TemporaryName(const std::string& dir, pid_t pid);
// The name of this process's temporary in the directory of `path`.
std::string OwnTemporaryBeside(const std::string& path);

// Removes from `dir` (ending in '/') the temporaries left by processes of this host that no
// longer exist, the one of any host that is the other name of `stale`, a stale lock found
// there (its maker died between making the lock and removing the temporary), and the claims
// on stale files gone since. Called where a
// node has died, as a stale lock shows, so a directory of thousands of mail files is not read
// on every visit.
void RemoveLeftoverTemporaries(const std::string& dir,
                               const std::optional<FileVersion>& stale = std::nullopt);

}  // namespace dozey
