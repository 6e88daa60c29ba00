#pragma once

namespace dozey {

// An open file descriptor that closes with its owner.
class Descriptor {
 public:
  Descriptor() = default;
  // A socket that blocks is read and written with calls that do not wait, with no poll first.
  Descriptor(int fd, bool nonblocking, bool socket = false)
      : fd_(fd), nonblocking_(nonblocking), socket_(socket && !nonblocking) {}
  ~Descriptor();
  Descriptor(Descriptor&& other) noexcept;
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int fd() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Reads and writes on a blocking descriptor are made safe by polling first.
  bool nonblocking() const { return nonblocking_; }
  bool socket() const { return socket_; }
  void Close();
  int Release();  // hands the descriptor over, no longer closed here

 private:
  int fd_ = -1;
  bool nonblocking_ = false;
  bool socket_ = false;
};

// A descriptor of our own for what `fd` refers to. A terminal is opened anew by its name,
// non-blocking, so that neither our waits nor our flags touch the description the shell or the
// board shares; anything else (a pipe, a socket) is duplicated as it is.
Descriptor OwnDescriptor(int fd, int access_mode);

// Standard input, output or error closed at start would be taken by the first descriptor the
// run opens, which would then be read as keys or written as the screen: each one closed is
// opened on /dev/null first. Called before anything else is opened.
void OpenClosedStandardDescriptors();

// Both descriptors lead to the same device (one terminal for keys and screen).
bool SameDevice(int a, int b);

}  // namespace dozey
