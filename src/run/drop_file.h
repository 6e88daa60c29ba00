#pragma once

#include <string>
#include <string_view>

namespace dozey {

struct PlayerState;

// Reads the 14 items of the host's drop file INFO.<node> into the player's record (the items
// as read; start-up derives the rest). Throws on a missing item or a number out of range.
void ReadDropFile(std::string_view contents, PlayerState& player);

// The alias without the host's back-quote colour codes.
std::string StripHostCodes(std::string_view text);

// First character upper case, the rest lower case; an empty name throws.
std::string CapitaliseName(std::string_view name);

}  // namespace dozey
