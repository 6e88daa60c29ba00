/*
 * Builds an exFAT file system in an image file and mounts it through a loop device and a FUSE
 * driver run as a child process. Mount checks what it needs first and stops at the first obstacle,
 * leaving the reason in why_not_; an empty reason means the disk is usable. The destructor undoes
 * the mount and ends the driver.
 */
#include "support/exfat_disk.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr double kMountSeconds = 20;

bool Run(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

std::string OutputOf(const std::string& command) {
  std::string text;
  // A command that cannot be started and one that prints nothing both give an empty string.
  if (FILE* out = popen((command + " 2>/dev/null").c_str(), "r")) {
    std::array<char, 256> chunk{};
    while (std::fgets(chunk.data(), chunk.size(), out) != nullptr) text += chunk.data();
    pclose(out);
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

dev_t DeviceOf(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? status.st_dev : 0;
}

}  // namespace

// work_ is declared before point_, so it already exists when point_ is built from it.
ExfatDisk::ExfatDisk() : point_(work_ / "disk") {
  Mount();
  if (!why_not_.empty()) return;
  // The driver's own directory, made on the disk: the top of a mount is no place for WYRM's.
  point_ += "/wyrm";
  if (mkdir(point_.c_str(), 0755) != 0) why_not_ = "cannot make a directory on the disk";
}

void ExfatDisk::Mount() {
  if (geteuid() != 0) {
    why_not_ = "FUSE mounts and loop devices need root here";
    return;
  }
  for (const char* tool : {"mkfs.exfat", "mount.exfat-fuse", "losetup"}) {
    if (!Run(std::string("command -v ") + tool)) {
      why_not_ = std::string(tool) + " missing; apt-get install -y exfat-fuse exfatprogs";
      return;
    }
  }
  if (access("/dev/fuse", R_OK | W_OK) != 0) {
    why_not_ = "no /dev/fuse";
    return;
  }
  // Marking every mount private keeps the mounts made here from spreading to the rest of the
  // system. The whole process stays in the new namespace afterwards.
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr)) {
    why_not_ = "no mount namespace of the test's own here";
    return;
  }
  const std::string image = work_ / "exfat.img";
  mkdir(point_.c_str(), 0755);
  if (!Run("truncate -s 32M " + image) || !Run("mkfs.exfat " + image)) {
    why_not_ = "cannot make an exFAT image";
    return;
  }
  // Takes the first free loop device and prints its name, which the driver is then given.
  const std::string loop = OutputOf("losetup -f --show " + image);
  if (loop.empty()) {
    why_not_ = "no loop device";
    return;
  }
  driver_ = fork();
  if (driver_ == 0) {
    // The driver is killed even when the test dies without reaching the destructor.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    // -d keeps the driver in the foreground, a child of the test that dies with it.
    execlp("mount.exfat-fuse", "mount.exfat-fuse", "-d", loop.c_str(), point_.c_str(),
           static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(kMountSeconds);
  // A mount shows as a change of device number: until then the mount point lies on the same file
  // system as the directory around it.
  while (DeviceOf(point_) == DeviceOf(work_.path()) &&
         std::chrono::steady_clock::now() < deadline) {
    if (waitpid(driver_, nullptr, WNOHANG) != 0) {
      // The driver has already been collected, so the destructor must find nothing to kill.
      driver_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Detached while in use, the device goes by itself once the mount lets it go.
  Run("losetup -d " + loop);
  if (DeviceOf(point_) == DeviceOf(work_.path())) why_not_ = "exfat-fuse mounted nothing";
}

ExfatDisk::~ExfatDisk() {
  if (driver_ <= 0) return;
  // Names the mount point afresh, because point_ has moved on to the directory inside it.
  // MNT_DETACH lets the unmount succeed even with files still open there.
  umount2((work_ / "disk").c_str(), MNT_DETACH);
  kill(driver_, SIGKILL);
  waitpid(driver_, nullptr, 0);
}
