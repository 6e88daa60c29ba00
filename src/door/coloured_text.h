#pragma once

#include <string_view>

namespace dozey {

struct Door;

// Text in a colour where the cursor stands, for the screens that print piece after piece on
// one line; the Line form ends the line (and checks the time limit, as every line end does).
void Coloured(Door& door, int colour, std::string_view text);
void ColouredLine(Door& door, int colour, std::string_view text);

// A line end with nothing before it.
void LineBreak(Door& door);

}  // namespace dozey
