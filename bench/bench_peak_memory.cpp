// Peak resident memory (VmHWM): the door over a local visit (the entry dream, the town square,
// two small places, and the farewell, read while the farewell is on the screen) beside the
// C++ hello, read once it has said hello.
#include "door_bench.h"

int main() {
  using namespace bench;
  HostDirectory host;
  host.Prepare("", 0, 0, 0);
  Door door(host, "LOCAL", true);
  Streams streams(door.console(), -1);
  const std::pair<const char*, const char*> steps[] = {
      {"", "Whatever do you do, "}, {"E", "Your command, "}, {"O", "<MORE>"},
      {" ", "Your command, "},      {"S", "<MORE>"},         {" ", "Your command, "},
      {"Q", "Escorting you back"}};
  for (const auto& [key, text] : steps) {
    const std::size_t from = streams.console.size();
    WriteAll(door.console(), key);
    if (!streams.UntilOnConsole(text, 15000, from)) {
      std::cerr << "missing: " << text << "\n";
      return 1;
    }
  }
  const long long door_kib = ProcField(door.pid(), "status", "VmHWM");
  door.Stop();

  Door hello(HelloBinary(), "", host.path(), true);
  Streams hello_screen(hello.console(), -1);
  if (!hello_screen.UntilOnConsole("Hello", 5000)) {
    std::cerr << "the hello never came\n";
    return 1;
  }
  const long long hello_kib = ProcField(hello.pid(), "status", "VmHWM");
  hello.Stop();
  Compared("peak resident memory (VmHWM) of a whole local visit, beside a dynamic C++ hello",
           static_cast<double>(door_kib), static_cast<double>(hello_kib), "KiB", 0, 1.0);
  return 0;
}
