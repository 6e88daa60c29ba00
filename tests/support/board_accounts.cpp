/*
 * Plays a board's different accounts from one root test process. Work for an account runs in a
 * forked child that changes its ids for good, so the test itself stays root. RunAs brings the
 * child's error text back through a pipe, and PlantLink turns that text into an exception.
 * Ownership and modes are set directly, without a child.
 */
#include "support/board_accounts.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <stdexcept>

std::string WhyNoAccounts() {
  if (geteuid() != 0) return "playing the board's accounts needs the suite to run as root";
  return "";
}

std::string RunAs(uid_t uid, const std::function<void()>& work) {
  int report[2];
  if (pipe(report) != 0) throw std::runtime_error("no pipe");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("no child");
  if (child == 0) {
    close(report[0]);
    std::string said;
    // The groups go first and the user last: once the uid is not root, the process may no longer
    // change its groups.
    if (uid != kRoot && (setgroups(0, nullptr) != 0 || setresgid(kBoardGroup, kBoardGroup,
                                                                 kBoardGroup) != 0 ||
                         setresuid(uid, uid, uid) != 0)) {
      said = std::string("cannot become the account: ") + std::strerror(errno);
    } else {
      // Leaves the group its write bit: a file created with 0666 becomes 0664.
      umask(002);
      try {
        work();
      } catch (const std::exception& error) {
        said = error.what();
        // An empty report means success to the caller, so an exception without text needs words of
        // its own.
        if (said.empty()) said = "an error without a message";
      }
    }
    const ssize_t ignored = write(report[1], said.data(), said.size());
    (void)ignored;
    _exit(0);
  }
  // While the parent held this end open, the read below would never see end of file.
  close(report[1]);
  std::string said;
  char chunk[512];
  for (ssize_t n; (n = read(report[0], chunk, sizeof chunk)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    said.append(chunk, static_cast<std::size_t>(n));
  }
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "the child ended on a signal";
  return said;
}

void PlantLink(uid_t uid, const std::string& target, const std::string& at) {
  const std::string said = RunAs(uid, [&] {
    if (symlink(target.c_str(), at.c_str()) != 0) throw std::runtime_error(std::strerror(errno));
  });
  if (!said.empty()) throw std::runtime_error("cannot plant " + at + ": " + said);
}

void MakeSharedDirectory(const std::string& dir) {
  // Of 03775, the 02000 bit makes new files inside take the directory's group.
  if (chown(dir.c_str(), kSysop, kBoardGroup) != 0 || chmod(dir.c_str(), 03775) != 0) {
    throw std::runtime_error("cannot share " + dir);
  }
}

void PutOwnedFile(const std::string& path, const std::string& bytes, uid_t owner, mode_t mode) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  if (chown(path.c_str(), owner, kBoardGroup) != 0 || chmod(path.c_str(), mode) != 0) {
    throw std::runtime_error("cannot give away " + path);
  }
}
