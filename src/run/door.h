#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/link.h"
#include "platform/settings.h"
#include "run/dream_self.h"
#include "run/monster_table.h"
#include "run/player_state.h"
#include "run/random_source.h"
#include "terminal/terminal.h"

namespace dozey {

// What a run borrows from the machine; tests hand in fakes.
struct Devices {
  Clock& clock;
  LinkOpener& links;
  RandomSource& random;
  std::function<std::unique_ptr<Console>()> open_console;
  std::function<std::unique_ptr<Console>()> open_set_up_console;  // INSTALL and UNINSTALL
  std::string program_dir;      // ending in '/'
  std::string executable_name;  // the program's own file in program_dir
  Settings settings;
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
};

}  // namespace dozey
