/*
 * Runs whole set-up commands against a temporary directory and fake devices. The constructor makes
 * the directory and wires the fakes into the devices; each run then types its keys, calls the
 * program's start-up and replays the output on a new screen. Files persist from one run to the
 * next, while output and unread keys do not.
 */
#include "hostfiles/set_up_test_kit.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "run/startup.h"

namespace fs = std::filesystem;

namespace {

std::string MakeHostDirectory() {
  std::string pattern = (fs::temp_directory_path() / "dozey-setup-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no host directory");
  return pattern + "/";
}

// Stands where the devices expect a way to open a visit's console, so a command that takes the
// wrong path fails at once.
std::unique_ptr<dozey::Console> NoVisits() {
  throw std::logic_error("a set-up run opened the console of a visit");
}

}  // namespace

SetUpHost::SetUpHost()
    : dir_(MakeHostDirectory()),
      devices_{clock,
               links_,
               random_,
               NoVisits,
               dir_,
               {},
               [this] { return std::make_unique<ConsoleStandIn>(console_); },
               "dozey"} {
  // Gives an uninstall a program file to erase; it is never made executable here.
  Write("dozey", "#!/bin/sh\n");
}

SetUpHost::~SetUpHost() {
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

Screen SetUpHost::Run(std::string_view command, std::string_view keys) {
  // Output() must show the last run alone, and the screen below is built from it.
  console_.output.clear();
  console_.Type(keys);
  status_ = dozey::RunDozey(std::string(command), devices_);
  // What the run did not read is no answer to the next one.
  while (!console_.ReadKey().empty()) continue;
  Screen screen;
  screen.Feed(console_.output);
  return screen;
}

void SetUpHost::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream(dir_ + name, std::ios::binary) << bytes;
}

std::string SetUpHost::Read(const std::string& name) const {
  std::ifstream in(dir_ + name, std::ios::binary);
  // Tells a file that cannot be opened from an empty one, which gives "".
  if (!in) return "<none>";
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::map<std::string, std::string> SetUpHost::Files() const {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    files[name] = Read(name);
  }
  return files;
}
