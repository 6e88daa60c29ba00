// Preloaded into the dynamically linked door: from the moment the door opens the file named by
// DOZEY_HEAP_RUNS_OUT_AT (its last part), every allocation fails, as when the heap is used up.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>

#include <cerrno>

extern "C" void* __libc_malloc(size_t size);

namespace {

bool heap_gone = false;

using OpenCall = int (*)(const char*, int, ...);
using OpenAtCall = int (*)(int, const char*, int, ...);

bool IsTheFile(const char* path) {
  const char* wanted = getenv("DOZEY_HEAP_RUNS_OUT_AT");
  if (wanted == nullptr || path == nullptr) return false;
  const char* slash = strrchr(path, '/');
  return strcmp(slash != nullptr ? slash + 1 : path, wanted) == 0;
}

int OpenThrough(const char* name, const char* path, int flags, mode_t mode) {
  const auto real = reinterpret_cast<OpenCall>(dlsym(RTLD_NEXT, name));
  const int fd = real(path, flags, mode);
  if (fd >= 0 && IsTheFile(path)) heap_gone = true;
  return fd;
}

}  // namespace

extern "C" void* malloc(size_t size) {
  if (heap_gone) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_malloc(size);
}

// Built with 64-bit file offsets, as the door is, this is the open64 the door calls.
extern "C" int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(args, mode_t) : 0;
  va_end(args);
  return OpenThrough("open", path, flags, mode);
}

// Host files are opened one part of their path at a time, the last part by openat.
extern "C" int openat(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(args, mode_t) : 0;
  va_end(args);
  const auto real = reinterpret_cast<OpenAtCall>(dlsym(RTLD_NEXT, "openat"));
  const int fd = real(dir, path, flags, mode);
  if (fd >= 0 && (flags & O_PATH) == 0 && IsTheFile(path)) heap_gone = true;
  return fd;
}
