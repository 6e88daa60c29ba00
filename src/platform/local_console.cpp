/*
 * Picks the console from what standard input and output are. MakeLocalConsole gives a null console
 * unless the output is a terminal it can get its own descriptor for, while MakeSetUpConsole falls
 * back to a plain one that still takes keys.
 */
#include <fcntl.h>
#include <unistd.h>

#include "platform/console.h"
#include "platform/locale_charset.h"
#include "platform/plain_console.h"
#include "platform/tty_console.h"

namespace dozey {

std::unique_ptr<Console> MakeLocalConsole() {
  if (!isatty(STDOUT_FILENO)) return MakeNullConsole();
  Descriptor screen = OwnDescriptor(STDOUT_FILENO, O_WRONLY);
  if (!screen.valid()) return MakeNullConsole();
  // Input that is no terminal is left unread here, so piped or socket bytes are not taken as local
  // keys.
  Descriptor keys = isatty(STDIN_FILENO) ? OwnDescriptor(STDIN_FILENO, O_RDONLY) : Descriptor();
  return std::make_unique<TtyConsole>(std::move(keys), std::move(screen), LocaleIsUtf8());
}

std::unique_ptr<Console> MakeSetUpConsole() {
  Descriptor keys = OwnDescriptor(STDIN_FILENO, O_RDONLY);
  Descriptor out = OwnDescriptor(STDOUT_FILENO, O_WRONLY);
  if (out.valid() && isatty(out.fd())) {
    return std::make_unique<TtyConsole>(std::move(keys), std::move(out), LocaleIsUtf8());
  }
  return std::make_unique<PlainConsole>(std::move(keys), std::move(out), LocaleIsUtf8());
}

}  // namespace dozey
