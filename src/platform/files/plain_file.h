#pragma once

#include <string>

#include "platform/process/descriptor.h"

namespace dozey {

// Opens a host file with `flags` (O_CREAT makes it with mode 0666 less the umask) without
// ever waiting on it: a FIFO or a device is opened non-blocking and refused, as is anything
// else that is not a plain file. Links are followed under the shared directory's rule
// (link_rule.h), and a file opened to be written that has more names than one must be this
// user's own. An open that fails returns an invalid descriptor with errno saying why; a file
// that is not plain, or that the rule refuses, is a FileError.
Descriptor OpenPlainFile(const std::string& path, int flags);

}  // namespace dozey
