#pragma once

#include <string>
#include <string_view>

namespace dozey {

// The ASCII letters of `text` in upper or in lower case, as DOS and the board spell names and
// keys; every other byte stays as it is.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

}  // namespace dozey
