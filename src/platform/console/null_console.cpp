#include <limits>

#include "platform/console/console.h"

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

}  // namespace dozey
