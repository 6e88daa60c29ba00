#pragma once

#include <cstddef>
#include <memory>

#include "platform/process/descriptor.h"
#include "platform/line/link.h"

namespace dozey {

inline constexpr std::size_t kMostKeptWhilePaused = 256 * 1024;

// The connection a board hands over: the caller's bytes come in on `in` and go out on `out`.
// A terminal on either side is put in raw mode until Close, its driver still obeying the
// caller's XOFF and XON. A socket is the caller's telnet connection as it came: the door
// offers to echo and to send no go-aheads, telnet commands are taken out of what comes, a 255
// sent is doubled, and the caller's XOFF and XON pause and resume what is sent; of what the
// caller types while paused, the first kMostKeptWhilePaused bytes are kept and the rest is
// lost. Without `telnet` a socket carries plain bytes: nothing is offered, a 255 is a byte
// like any other both ways, and only the XOFF and XON are the caller's flow control. The
// caller is gone on end of file or hang-up of the input, a broken output, or SIGHUP.
std::unique_ptr<Link> MakeStdioLink(Descriptor in, Descriptor out, bool telnet = true);

// The same on this process's standard input and output.
std::unique_ptr<Link> OpenStandardStreamsLink(bool telnet);

}  // namespace dozey
