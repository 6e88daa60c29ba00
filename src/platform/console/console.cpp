#include "platform/console/console.h"

#include <fcntl.h>
#include <unistd.h>

#include <limits>

#include "platform/console/locale_charset.h"
#include "platform/console/plain_console.h"
#include "platform/console/tty_console.h"

namespace dozey {

namespace {

class NullConsole : public Console {
 public:
  void Write(std::string_view) override {}
  std::string ReadKey() override { return ""; }
  int InputFd() const override { return -1; }
  double KeyDueIn() override { return std::numeric_limits<double>::infinity(); }
  // Nobody is there to type: where the visit waits for this keyboard alone, it ends.
  bool Gone() override { return true; }
  void Restore() override {}
};

}  // namespace

std::unique_ptr<Console> MakeNullConsole() { return std::make_unique<NullConsole>(); }

std::unique_ptr<Console> MakeLocalConsole() {
  if (!isatty(STDOUT_FILENO)) return MakeNullConsole();
  Descriptor screen = OwnDescriptor(STDOUT_FILENO, O_WRONLY);
  if (!screen.valid()) return MakeNullConsole();
  Descriptor keys = isatty(STDIN_FILENO) ? OwnDescriptor(STDIN_FILENO, O_RDONLY) : Descriptor();
  return std::make_unique<TtyConsole>(std::move(keys), std::move(screen), LocaleIsUtf8());
}

std::unique_ptr<Console> MakeSetUpConsole() {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return MakeLocalConsole();
  // A script's run. A terminal is changed only when the keys come from it, so while the
  // answers are piped in Ctrl-C still stops the run.
  return std::make_unique<PlainConsole>(OwnDescriptor(STDIN_FILENO, O_RDONLY),
                                        OwnDescriptor(STDOUT_FILENO, O_WRONLY), LocaleIsUtf8());
}

std::unique_ptr<Console> MakeUsageConsole() {
  if (isatty(STDOUT_FILENO)) return MakeLocalConsole();
  return std::make_unique<PlainConsole>(Descriptor(), OwnDescriptor(STDOUT_FILENO, O_WRONLY),
                                        LocaleIsUtf8());
}

}  // namespace dozey
