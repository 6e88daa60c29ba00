/*
 * Judges the character set by the first locale variable that is not empty: the charset part of its
 * name is looked at first, and the C library is asked only when that does not say UTF-8.
 */
#include "platform/console/locale_charset.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace dozey {

namespace {

// Case, hyphens and underscores do not count: "UTF-8" and "Utf_8" both fold to "utf8".
bool CharsetIsUtf8(std::string_view charset) {
  std::string folded;
  for (char c : charset) {
    if (c == '-' || c == '_') continue;
    folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  }
  return folded == "utf8";
}

// Asks the C library, leaving the program's own locale as it was.
bool LibraryCharsetIsUtf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  // Copied because a later setlocale call may overwrite the string this one returned.
  const std::string before = current != nullptr ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) utf8 = CharsetIsUtf8(nl_langinfo(CODESET));
  std::setlocale(LC_CTYPE, before.c_str());
  return utf8;
}

}  // namespace

bool NamesUtf8(std::string_view locale_name) {
  const std::size_t dot = locale_name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view charset = locale_name.substr(dot + 1);
  // "UTF-8@euro" becomes "UTF-8"; without an '@' the whole rest is kept.
  charset = charset.substr(0, charset.find('@'));
  return CharsetIsUtf8(charset);
}

bool LocaleIsUtf8() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    return NamesUtf8(value) || LibraryCharsetIsUtf8();
  }
  return false;
}

}  // namespace dozey
