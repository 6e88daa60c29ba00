#pragma once

#include <string>

namespace dozey {

struct Door;

// `dozey --check <node>`, run by the board's account before a node goes live: what a visit on
// that node would find, one line an item on the sysop's console (OK, a note, or what is wrong
// and how to mend it). It opens no line, plays no visit and leaves nothing behind. Returns the
// exit status: 0 when a visit would work.
int CheckNode(Door& door, const std::string& node);

}  // namespace dozey
