#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/pty_session.h"

// The drop file WYRM writes for a player: 14 lines, CR LF. By default the local player Ann Lee
// on node 0 with ANSI and 30 minutes.
struct DropFile {
  std::string player_number = "1";
  std::string graphics = "3";
  std::string minutes = "30";
  std::string alias = "`2Grey `0Knight";
  std::string first_name = "ann";
  std::string last_name = "lee";
  std::string com_port = "0";
  std::string speed = "0";
  std::string driver = "INTERNAL";

  std::string Text() const;
};

// A scratch WYRM directory under /tmp holding a copy of the door as `dozey`, so the door's
// program directory is this one; removed with everything in it afterwards.
class HostDir {
 public:
  HostDir();
  ~HostDir();
  HostDir(const HostDir&) = delete;
  HostDir& operator=(const HostDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;  // "" when missing
  bool Exists(const std::string& name) const;
  std::vector<std::string> Names() const;           // every file, sorted
  std::vector<std::string> LockFiles() const;       // names ending in X after the dot

  // Records of DOZEY.DTE: 4-byte little-endian day numbers, record 1 first.
  void WriteDayStamps(int records, std::int32_t day) const;
  std::int32_t DayStamp(long record) const;  // 0 past the end

  // The door with these arguments, run in `working_dir` (the host directory when empty).
  PtyProgram Door(std::vector<std::string> args, const std::string& working_dir = "",
                  const std::string& lang = "C") const;

 private:
  std::string path_;
};

// Today's day number, counted from 30 December 1899 in the local calendar.
std::int32_t TodayNumber();

// A day that can never be today: the day stamp a fresh install writes.
inline constexpr std::int32_t kInstallStamp = 34700;

// Waits are generous: the entry dream alone takes about five seconds of delays.
inline constexpr int kScreenTimeoutMs = 15000;
inline constexpr int kExitTimeoutMs = 15000;
