/*
 * Builds FileError texts such as "cannot open x: Permission denied" from error numbers.
 */
#include "platform/files/file_errors.h"

#include <cerrno>
#include <cstring>


namespace dozey {

void ThrowFileError(const std::string& what, const std::string& path) {
  // errno is read only here, so nothing may change it after the failing call.
  ThrowFileError(what, path, errno);
}

void ThrowFileError(const std::string& what, const std::string& path, int error) {
  throw FileError(what + " " + path + ": " + std::strerror(error));
}

bool KeepsNoOwners(int error) { return error == ENOSYS || error == EOPNOTSUPP; }

}  // namespace dozey
