// The drop file as a hostile host or player could leave it: any bytes at all.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "door/player_state.h"
#include "run/drop_file.h"

namespace {

// What start-up shows and stores must never carry a control byte.
void MustBeClean(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view contents(reinterpret_cast<const char*>(data), size);
  dozey::PlayerState player;
  try {
    dozey::ReadDropFile(contents, player);
  } catch (const dozey::DropFileError&) {
    return 0;
  }
  for (const std::string* text : {&player.MinutesLeft, &player.ColouredAlias, &player.FirstName,
                                  &player.LastName, &player.ComPort, &player.CommDriver}) {
    MustBeClean(*text);
  }
  MustBeClean(dozey::StripHostCodes(player.ColouredAlias));
  try {
    MustBeClean(dozey::CapitaliseName(player.FirstName));
  } catch (const dozey::DropFileError&) {
    if (!player.FirstName.empty()) std::abort();
  }
  return 0;
}
