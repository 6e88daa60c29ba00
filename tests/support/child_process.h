#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

// Runs `work` in a child process that exits 0 when the work ends without an exception (1
// otherwise). The child never outlives a minute, whatever happens to the test.
pid_t Spawn(const std::function<void()>& work);

// The child's wait status, or -1 when it had to be killed after `seconds`.
int WaitFor(pid_t pid, double seconds);

// Until the process is stopped by a job-control signal (SIGTSTP and the like), for up to ten
// seconds; false when it never is.
bool WaitUntilStopped(pid_t pid);

// The number of a process that has ended, as a node killed long ago leaves in the names of
// its temporaries.
pid_t AProcessThatHasEnded();

// Runs `work` in a child whose files may not grow past `limit` bytes, as a full disk would
// refuse them: a write past it fails (EFBIG) rather than killing the child. Returns the
// child's wait status.
int RunUnderSizeLimit(unsigned long limit, const std::function<void()>& work);

// Another node of the board, in a process of its own, holding the lock of one shared file
// from construction until Release (it then gives the lock back and ends) or the end of the
// holder (it is killed, leaving its lock file behind).
class LockHolder {
 public:
  explicit LockHolder(const std::string& guarded_path);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  void Release();  // returns once the lock is given back

 private:
  pid_t pid_ = -1;
  int release_ = -1;
};
