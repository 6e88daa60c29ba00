/*
 * Sets up a temporary directory in which a test can run the door and then inspect the files it
 * left. The constructor makes the directory and copies the program in; the test adds its input
 * files, starts the program that Door describes, and reads the results back by name. The file
 * methods build their paths from path_, which is set once in the constructor. The destructor
 * deletes the directory, so a HostDir should outlive the session running in it. TodayNumber gives
 * the value to compare a fresh day stamp with.
 */
#include "e2e/host_dir.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

std::string DropFile::Text() const {
  const std::vector<std::string> lines{player_number, graphics, "0",       "0",
                                       minutes,       alias,    first_name, last_name,
                                       com_port,      speed,    speed,      driver,
                                       "0",           "0"};
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

HostDir::HostDir() {
  // mkdtemp writes the unique name over the X's in place, so it needs a writable string.
  std::string pattern = (fs::temp_directory_path() / "dozey-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
  path_ = pattern;
  // DOZEY_E2E_BINARY: another build of the door to drive, such as one for another machine.
  const char* other = std::getenv("DOZEY_E2E_BINARY");
  // A variable that is set but empty counts as unset. copy_file throws when it fails, so no test
  // runs without its program.
  fs::copy_file(other != nullptr && *other != '\0' ? other : DOZEY_BINARY, File("dozey"));
}

HostDir::~HostDir() {
  // With an error code remove_all reports failure without a filesystem exception, which must not
  // leave a destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void HostDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + name);
}

// A missing file and an empty one read alike; Exists tells them apart.
std::string HostDir::Read(const std::string& name) const {
  std::ifstream in(File(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool HostDir::Exists(const std::string& name) const { return fs::exists(File(name)); }

std::vector<std::string> HostDir::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified. Sorting lets tests compare with a fixed list, capitals before
  // small letters, so "dozey" comes after "INFO.0".
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> HostDir::LockFiles() const {
  std::vector<std::string> locks;
  for (const std::string& name : Names()) {
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && dot + 1 < name.size() &&
        (name.back() == 'X' || name.back() == 'x')) {
      locks.push_back(name);
    }
  }
  return locks;
}

void HostDir::WriteDayStamps(int records, std::int32_t day) const {
  std::string bytes;
  for (int i = 0; i < records; ++i) {
    for (int shift = 0; shift < 32; shift += 8) {
      // Lowest byte first: 34700 is 0x878C and becomes 8C 87 00 00.
      bytes += static_cast<char>((static_cast<std::uint32_t>(day) >> shift) & 0xFF);
    }
  }
  Write("DOZEY.DTE", bytes);
}

std::int32_t HostDir::DayStamp(long record) const {
  const std::string bytes = Read("DOZEY.DTE");
  // Records count from 1, and record must not be lower: record 2 is bytes 4 to 7. A missing file
  // reads as "" and so gives 0 below.
  const std::size_t offset = static_cast<std::size_t>(record - 1) * 4;
  if (offset + 4 > bytes.size()) return 0;
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
  }
  return static_cast<std::int32_t>(value);
}

PtyProgram HostDir::Door(std::vector<std::string> args, const std::string& working_dir,
                         const std::string& lang) const {
  return PtyProgram{File("dozey"), std::move(args), working_dir.empty() ? path_ : working_dir,
                    TerminalEnvironment(lang)};
}

std::int32_t TodayNumber() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  using namespace std::chrono;
  // tm_year counts from 1900 and tm_mon from 0, hence the additions. Subtracting calendar days
  // keeps clock changes out of the count: 1 January 1900 gives 2.
  const sys_days today{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
  const sys_days origin{year{1899} / December / 30};
  return static_cast<std::int32_t>((today - origin).count());
}
