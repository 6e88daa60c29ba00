// write() calls that reach the caller's line for one whole screen drawn between two waits
// for a key. The sysop's console is left out (standard input and output on /dev/null), so
// every write the kernel counts for the door is one to the line.
#include "door_bench.h"

namespace {

using namespace bench;

long long WritesSoFar(const Door& door) { return ProcField(door.pid(), "io", "syscw"); }

// Sends `key`, waits for the screen that answers it to end in `last_text`, and counts the
// writes it took.
long long WritesFor(Door& door, Streams& streams, Line& line, std::string_view key,
                    std::string_view last_text) {
  const long long before = WritesSoFar(door);
  const std::size_t from = streams.line.size();
  WriteAll(line.fd(), key);
  if (!streams.UntilOnLine(last_text, 15000, from)) throw std::runtime_error("screen missing");
  streams.UntilQuiet(300);
  return WritesSoFar(door) - before;
}

}  // namespace

int main() {
  HostDirectory host;
  Line line;
  host.Prepare(line.device(), 1, 1, 38400);
  Door door(host, "1", false);
  Streams streams(-1, line.fd());
  if (!streams.UntilOnLine("Whatever do you do, ", 15000)) {
    std::cerr << "the entry dream never asked\n";
    return 1;
  }
  const long long square = WritesFor(door, streams, line, "E", "Your command, ");
  const long long other_places = WritesFor(door, streams, line, "O", "<MORE>");
  const long long square_again = WritesFor(door, streams, line, " ", "Your command, ");
  const long long refusal = WritesFor(door, streams, line, "S", "<MORE>");
  Figure("writes to the caller's line for the town square", std::to_string(square), "1");
  Figure("writes to the caller's line for the other places screen", std::to_string(other_places),
         "1");
  Figure("writes to the caller's line for the town square redrawn", std::to_string(square_again),
         "1");
  Figure("writes to the caller's line for the slaughter refusal", std::to_string(refusal), "1");
  door.Stop();
  return 0;
}
