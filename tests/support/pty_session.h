#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/screen.h"

// How a child program ended.
struct ExitStatus {
  bool exited = false;       // ended by itself with a status
  int code = -1;             // that status
  int signal = 0;            // the signal that ended it, 0 for none
  bool core_dumped = false;
  bool timed_out = false;    // still running at the time-out, so the harness killed it
};

struct PtyProgram {
  std::string path;
  std::vector<std::string> args;  // after the program name
  std::string working_dir;
  std::vector<std::string> env;   // the whole environment, NAME=value
  // The limits a shell or a board may start it with: a file-size limit in bytes (SIGXFSZ then
  // ignored, so a write past it fails), and the umask; -1 keeps the test's own.
  long file_size_limit = -1;
  int umask = -1;
  // Run as this user and group (the session's terminal handed to them first), as a board
  // runs its doors as its own user; -1 keeps the test's own.
  int uid = -1;
  int gid = -1;
};

// The command line that starts `path` with `args`: a door built for another machine runs
// under DOZEY_E2E_EMULATOR (qemu-user), by its own path.
std::vector<std::string> ProgramCommand(const std::string& path,
                                        const std::vector<std::string>& args);

// A terminal's environment: TERM=ansi and the given locale ("C" keeps bytes 128..255 as they
// are, "C.UTF-8" makes the console translate them).
std::vector<std::string> TerminalEnvironment(std::string_view lang = "C");

// A program running under a new 80 x 25 pseudo-terminal of its own, which is its controlling
// terminal and its standard input and output. Everything it writes feeds a Screen.
// Every wait is bounded; the child is killed when the session ends.
class PtySession {
 public:
  explicit PtySession(const PtyProgram& program);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  void Send(std::string_view bytes);  // as typed keys
  void ReadFor(int ms);
  // True once the text stands on one row of the screen (or `done` holds), false at the time-out.
  bool ReadUntil(std::string_view text, int timeout_ms);
  bool ReadUntil(const std::function<bool(const Screen&)>& done, int timeout_ms);
  // Reads on until the child ends; kills it when it is still running at the time-out.
  ExitStatus WaitForExit(int timeout_ms);
  // The terminal goes away, as when a board drops the session: the child gets SIGHUP.
  void HangUp();

  const Screen& screen() const { return screen_; }
  const std::string& output() const { return output_; }  // every byte read, in order
  pid_t pid() const { return pid_; }
  bool running() const { return !reaped_; }

 private:
  bool ReadOnce(int timeout_ms);  // false when nothing came
  bool Reap(int options);

  Screen screen_;
  std::string output_;
  pid_t pid_ = -1;
  int master_ = -1;
  bool eof_ = false;
  bool reaped_ = false;
  ExitStatus status_;
};

// A bare pseudo-terminal pair standing for a serial line: the program under test opens the
// device (its path goes into COM1=), and this side plays the caller. The pair is raw.
class PtyPair {
 public:
  PtyPair();
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  const std::string& device() const { return device_; }
  void Send(std::string_view bytes);
  void ReadFor(int ms);
  // True once the text has arrived (anywhere in what came so far), false at the time-out.
  bool ReadUntil(std::string_view text, int timeout_ms);
  // The caller hangs up: the other side reads end of file and polls as hung up.
  void HangUp();

  const std::string& received() const { return received_; }

 private:
  void ReadOnce(int timeout_ms);

  int master_ = -1;
  int slave_ = -1;  // held open so the line stays usable before and after the program opens it
  std::string device_;
  std::string received_;
};
