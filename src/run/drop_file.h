#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dozey {

struct PlayerState;

// An item that cannot be read, or a name that cannot be capitalised.
struct DropFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// 14 short lines never come near this; the drop file past it is taken as absent.
inline constexpr std::size_t kDropFileReadLimit = 64 * 1024;

// Reads the 14 items of the host's drop file INFO.<node> into the player's record (the items
// as read, less any control bytes in a text; start-up derives the rest). Throws on a missing item or a number out of range.
void ReadDropFile(std::string_view contents, PlayerState& player);

// The alias without the host's back-quote colour codes.
std::string StripHostCodes(std::string_view text);

// First character upper case, the rest lower case; an empty name throws DropFileError.
std::string CapitaliseName(std::string_view name);

}  // namespace dozey
