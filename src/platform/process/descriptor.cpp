#include "platform/process/descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <utility>

namespace dozey {

Descriptor::~Descriptor() { Close(); }

Descriptor::Descriptor(Descriptor&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), nonblocking_(other.nonblocking_), socket_(other.socket_) {}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    nonblocking_ = other.nonblocking_;
    socket_ = other.socket_;
  }
  return *this;
}

void Descriptor::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

int Descriptor::Release() { return std::exchange(fd_, -1); }

Descriptor OwnDescriptor(int fd, int access_mode) {
  if (isatty(fd)) {
    // Grown only as far as the name needs: a buffer of PATH_MAX on the stack would push the
    // calls below it into stack pages that every waiting node then keeps.
    std::string name(32, '\0');
    int found = 0;
    while ((found = ttyname_r(fd, name.data(), name.size())) == ERANGE && name.size() < PATH_MAX) {
      name.resize(name.size() * 2);
    }
    if (found == 0) {
      const int own = open(name.c_str(), access_mode | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
      if (own >= 0) return Descriptor(own, true);
    }
  }
  const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return Descriptor();
  struct stat status {};
  return Descriptor(copy, (fcntl(copy, F_GETFL) & O_NONBLOCK) != 0,
                    fstat(copy, &status) == 0 && S_ISSOCK(status.st_mode));
}

void OpenClosedStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number, which is this one while the ones below it are open.
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
}

bool SameDevice(int a, int b) {
  struct stat first {};
  struct stat second {};
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace dozey
