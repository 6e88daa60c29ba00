#pragma once

namespace dozey {

struct Door;
class SysopAnswers;

// DOZEY INSTALL: puts the module into WYRM's module list, announces it in the news and the
// bar, and gives every player a day stamp that is never today.
void InstallModule(Door& door, SysopAnswers& answers);

}  // namespace dozey
