/*
 * Fills a player record from a drop file's text, derives the names from it, and turns a
 * DropFileError on the way into a FileError that carries the path.
 */
#include "run/drop_file_player.h"

#include "door/player_state.h"
#include "platform/files/file_errors.h"
#include "run/drop_file.h"

namespace dozey {

void TakePlayerFromDropFile(const std::string& contents, const std::string& path,
                            PlayerState& player) {
  try {
    ReadDropFile(contents, player);
    player.Alias = StripHostCodes(player.ColouredAlias);
    // Joined before the names are capitalised, so it keeps the host's letter case.
    player.RawFullName = player.FirstName + " " + player.LastName;
    player.FirstName = CapitaliseName(player.FirstName);
    player.LastName = CapitaliseName(player.LastName);
    player.FullName = player.FirstName + " " + player.LastName;
  } catch (const DropFileError& error) {
    throw FileError("bad drop file " + path + ": " + error.what());
  }
}

}  // namespace dozey
