// The door's peak resident memory over a local visit: the entry dream, the town square, two
// small places, and the farewell, read from VmHWM while the farewell is on the screen.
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
  const long long kib = ProcField(door.pid(), "status", "VmHWM");
  Figure("peak resident memory over a local visit (VmHWM)",
         std::to_string(kib) + " KiB", "<= 4096 KiB");
  door.Stop();
  return 0;
}
