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
  if (!streams.UntilEntryPrompt()) return 1;
  // Every place whose screen is drawn whole between two waits for a key, each followed by
  // the square drawn again.
  struct Screen {
    const char* name;
    const char* key;
    const char* last_text;
  };
  const Screen screens[] = {
      {"the town square", "E", "Your command, "},
      {"the other places screen", "O", "<MORE>"},
      {"the town square redrawn", " ", "Your command, "},
      {"the slaughter refusal", "S", "<MORE>"},
      {"the stats", " V", "<MORE>"},
      {"the rankings", " L", "<MORE>"},
      {"the conjugality list", " C", "<MORE>"},
      {"people online", " P", "<MORE>"},
      {"the armour shop", " A", "<MORE>"},
      {"the weapon shop", " K", "<MORE>"},
      {"the training centre", " T", "<MORE>"},
      {"the healer's hut at full health", " H", "<MORE>"},
      {"the inn", " I", "Your command, "},
      {"the bank", "RY", "Your command, "},
      {"the forest", "RF", "Your command, "},
  };
  long long most = 0;
  for (const Screen& screen : screens) {
    const std::string_view key = screen.key;
    // A two-key step first leaves the screen before (its own redraw of the square is not
    // counted), then sends the key of the place.
    if (key.size() == 2) WritesFor(door, streams, line, key.substr(0, 1), "Your command, ");
    const long long writes = WritesFor(door, streams, line, key.substr(key.size() - 1),
                                       screen.last_text);
    std::cout << "writes to the caller's line for " << screen.name << ": " << writes
              << " (target: 1)" << std::endl;
    most = std::max(most, writes);
  }
  Row("write() calls to the caller's line for one whole screen (" +
          std::to_string(std::size(screens)) + " screens, each place), the most of any",
      std::to_string(most), "", "", std::string("1") + (most == 1 ? " (met)" : " (NOT met)"));
  door.Stop();
  return 0;
}
