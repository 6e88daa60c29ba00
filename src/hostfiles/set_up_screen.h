#pragma once

#include <initializer_list>
#include <string_view>

#include "terminal/terminal.h"

namespace dozey {

// INSTALL and UNINSTALL print on the sysop's console alone, line by line; no caller is
// connected.
inline void ClearLocalScreen(Terminal& term) { term.WriteLocal("\x1b[2J"); }

inline void LocalLines(Terminal& term, std::initializer_list<std::string_view> lines) {
  for (const std::string_view line : lines) term.WriteLocalLine(line);
}

}  // namespace dozey
