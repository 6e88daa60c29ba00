#include "hostfiles/news_entries.h"

#include "door/door.h"
#include "hostfiles/locked_append.h"
#include "platform/files/host_path.h"

namespace dozey {

void AppendNews(Terminal& term, const std::string& program_dir, NewsFile file,
                const std::vector<std::string>& lines) {
  const std::string path =
      HostPath(program_dir, file == NewsFile::News ? "LogNow.TXT" : "DarkBar.TXT");
  // Every caller reads these: once the run goes on, a power cut leaves neither half of the
  // entry nor a run of zeros in its place.
  AppendLinesLocked(term, path, lines, Durability::OnDisk);
}

void AppendKillEntry(Door& door, std::string_view monster_name) {
  AppendNews(door.term, door.player.ProgramDir, NewsFile::News,
             {"  " + door.player.FirstName + " `0W`2as `0K`2illed `0B`2y " +
                  std::string(monster_name) + "!",
              std::string(kNewsSeparator)});
}

void AppendInstallationEntries(Terminal& term, const std::string& program_dir) {
  AppendNews(term, program_dir, NewsFile::News,
             {"  `0W`2ow!", "  `9D`~o`!z`@e`#y  `$D`9o`~z`!e`@y  `#D`$o`9z`~e`!y`@!",
              std::string(kNewsSeparator)});
  // A second append under its own lock: if the first one throws, this one is never tried.
  AppendNews(term, program_dir, NewsFile::Bar,
             {"  `%Milo Quill:", "  `0What in the name of the good Dozey's going on?"});
}

}  // namespace dozey
