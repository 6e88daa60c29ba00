#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

// The accounts of a board that shares WYRM's directory through a group, as most boards do:
// the sysop who owns it, the node the door runs as, a neighbour of the same group who plants
// links, and a stranger whose file the neighbour may link to. Numbers no system gives out.
inline constexpr uid_t kSysop = 61001;
inline constexpr uid_t kNode = 61002;
inline constexpr uid_t kNeighbour = 61003;
inline constexpr uid_t kStranger = 61004;
inline constexpr gid_t kBoardGroup = 61000;
inline constexpr uid_t kRoot = 0;

// Empty when the accounts can be played (the suite runs as root); else why not, for a skip.
std::string WhyNoAccounts();

// Runs `work` in a child process as `uid` of the board's group (as root, kRoot, as it is):
// what it threw, or "" when it threw nothing.
std::string RunAs(uid_t uid, const std::function<void()>& work);

// A symbolic link made by `uid` at `at`, naming `target`; throws when it cannot be made.
void PlantLink(uid_t uid, const std::string& target, const std::string& at);

// `dir` made the board's shared directory: the sysop's, writable by the group, with the
// sticky bit, so no account may replace another's files there (mode 3775).
void MakeSharedDirectory(const std::string& dir);

// A file of `owner`'s with `bytes`, mode `mode`, made as root.
void PutOwnedFile(const std::string& path, const std::string& bytes, uid_t owner, mode_t mode);
