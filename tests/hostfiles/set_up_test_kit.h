#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "door/door.h"
#include "support/fakes.h"
#include "support/screen.h"

// A WYRM directory of its own under /tmp holding a stand-in for the program, `dozey`, and a
// machine of fakes on which whole INSTALL and UNINSTALL runs go through the program's own
// start-up. The keys typed for a run are all the sysop's input: when they run out the input
// has ended, as a script's pipe does.
class SetUpHost {
 public:
  SetUpHost();
  ~SetUpHost();
  SetUpHost(const SetUpHost&) = delete;
  SetUpHost& operator=(const SetUpHost&) = delete;

  // The whole run of `command` with these keys; the local screen it left.
  Screen Run(std::string_view command, std::string_view keys);
  const std::string& Output() const { return console_.output; }  // the last run's bytes
  int Status() const { return status_; }  // the last run's exit status

  const std::string& dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ + name; }
  std::string EntryLine() const { return dir_ + "dozey *"; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;  // "<none>" when missing
  std::map<std::string, std::string> Files() const;  // every file's name and bytes

  FakeClock clock;

 private:
  std::string dir_;
  FakeLinkOpener links_;
  ScriptedRandom random_;
  FakeConsole console_{clock};
  dozey::Devices devices_;
  int status_ = -1;
};
