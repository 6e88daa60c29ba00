#pragma once

#include <string_view>

namespace dozey {

// A locale name such as "en_GB.UTF-8" or "C.utf8" names the UTF-8 character set.
bool NamesUtf8(std::string_view locale_name);

// The terminal's character set is UTF-8: the first of LC_ALL, LC_CTYPE and LANG that is set
// says so, or else the C library's reading of the environment does.
bool LocaleIsUtf8();

}  // namespace dozey
