#pragma once

#include <string_view>

namespace dozey {

struct Door;

// What both shops show: the player looks at what the dream already gave and buys nothing.
void ShopScreen(Door& door, std::string_view goods, std::string_view look,
                std::string_view enough);

}  // namespace dozey
