/*
 * Gives tests real operating-system objects that are released when they go out of scope: a scratch
 * directory and a pseudo-terminal pair. TestPty opens both ends at once, exchanges bytes through
 * the master, and lets either end be closed early. It keeps its own slave descriptor, so code that
 * wants to own one can be given a duplicate.
 */
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

// A scratch directory, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir() {
    // A writable array, because mkdtemp replaces the X's in place.
    char name[] = "/tmp/dozey-platform-XXXXXX";
    if (mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = name;
  }
  ~TempDir() {
    std::error_code ignored;
    // A test may have taken its own rights to the directory away, and without them remove_all
    // could not empty it. The error_code forms keep failures from throwing out of the destructor.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string slash() const { return path_ + "/"; }
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

// A pseudo-terminal pair; the master side plays the other end of the line.
class TestPty {
 public:
  TestPty() {
    // O_NOCTTY keeps the pair from becoming the test's controlling terminal, and O_CLOEXEC keeps
    // it out of programs the test starts.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The slave can be opened only after grantpt and unlockpt.
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0) throw std::runtime_error("ptsname failed");
    slave_path_ = name;
    slave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) throw std::runtime_error("cannot open the pseudo-terminal");
  }
  ~TestPty() {
    CloseSlave();
    CloseMaster();
  }
  TestPty(const TestPty&) = delete;
  TestPty& operator=(const TestPty&) = delete;

  int master() const { return master_; }
  int slave() const { return slave_; }
  const std::string& slave_path() const { return slave_path_; }

  void CloseMaster() {
    if (master_ >= 0) close(master_);
    // The -1 makes a second call, or the destructor, skip a number that may since have been given
    // to another file.
    master_ = -1;
  }
  void CloseSlave() {
    if (slave_ >= 0) close(slave_);
    slave_ = -1;
  }

  void SendFromMaster(std::string_view bytes) const {
    // A short write counts as a failure too; the rest is not retried.
    if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("write to the pseudo-terminal failed");
    }
  }

  // Everything that arrives at the master until `wanted` bytes came or the time-out passed.
  std::string ReadAtMaster(std::size_t wanted, int timeout_ms = 2000) const {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (got.size() < wanted) {
      // The time left is worked out afresh on each pass, so the time-out covers the whole read and
      // not each chunk.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
      if (left <= 0) break;
      pollfd entry{master_, POLLIN, 0};
      if (poll(&entry, 1, static_cast<int>(left)) <= 0) break;
      char chunk[4096];
      const ssize_t n = read(master_, chunk, sizeof chunk);
      if (n <= 0) break;
      // A chunk is appended whole, so the result can be longer than `wanted`; after a time-out or
      // a closed line it can be shorter.
      got.append(chunk, static_cast<std::size_t>(n));
    }
    return got;
  }

  termios SlaveSettings() const {
    termios settings{};
    tcgetattr(slave_, &settings);
    return settings;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slave_path_;
};

// A descriptor of the pty's slave for the code under test to own.
inline int DuplicateOf(int fd) { return fcntl(fd, F_DUPFD_CLOEXEC, 0); }
