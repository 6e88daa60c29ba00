#pragma once

namespace dozey {

struct Door;
class SysopAnswers;

// DOZEY UNINSTALL: takes the module out of WYRM's module list and, when the sysop asks for
// it, erases the day-stamp file and the program itself.
void UninstallModule(Door& door, SysopAnswers& answers);

}  // namespace dozey
