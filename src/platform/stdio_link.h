#pragma once

#include <memory>

#include "platform/descriptor.h"
#include "platform/link.h"

namespace dozey {

// The connection a board hands over: the caller's bytes come in on `in` and go out on `out`.
// A terminal on either side is put in raw mode until Close. The caller is gone on end of
// file or hang-up of the input, a broken output, or SIGHUP.
std::unique_ptr<Link> MakeStdioLink(Descriptor in, Descriptor out);

// The same on this process's standard input and output.
std::unique_ptr<Link> OpenStandardStreamsLink();

}  // namespace dozey
