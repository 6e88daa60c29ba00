#pragma once

#include <functional>
#include <memory>
#include <string>

#include "door/dream_self.h"
#include "door/monster_table.h"
#include "door/player_state.h"
#include "door/random_source.h"
#include "door/visit_record.h"
#include "platform/process/clock.h"
#include "platform/console/console.h"
#include "platform/line/link.h"
#include "platform/files/settings.h"
#include "terminal/terminal.h"

namespace dozey {

// What a run borrows from the machine; tests hand in fakes.
struct Devices {
  Clock& clock;
  LinkOpener& links;
  RandomSource& random;
  std::function<std::unique_ptr<Console>()> open_console;
  std::string program_dir;  // ending in '/'
  Settings settings;
  // For INSTALL and UNINSTALL: their console (by default one that drops the questions, so
  // every answer is No), and the program's own file in program_dir.
  std::function<std::unique_ptr<Console>()> open_set_up_console = MakeNullConsole;
  std::string executable_name = {};
  // For the usage text: its console, the visit's one when not given.
  std::function<std::unique_ptr<Console>()> open_usage_console = {};
  // Started by bare name through PATH from a directory other than program_dir: a set-up run
  // would act on a directory the sysop may not have meant.
  bool started_elsewhere = false;
};

// The one run context every place is handed.
struct Door {
  explicit Door(Devices& devices)
      : devices(devices), clock(devices.clock), random(devices.random),
        term(devices.clock, devices.links) {}

  Devices& devices;
  Clock& clock;
  RandomSource& random;
  Terminal term;
  PlayerState player;
  DreamSelf self;
  MonsterTable monsters{};
  VisitRecord record;
};

}  // namespace dozey
