/*
 * Gives each lock test a scratch directory as its working directory and a terminal with a fake
 * console, and undoes the directory part at the end.
 */
#include "hostfiles/lock_test_terminal.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace {

std::string MakeScratchDirectory() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "dozey-lock-XXXXXX").string();
  // Fills in the X's in place, so pattern then holds the real name.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch directory");
  return pattern + "/";
}

}  // namespace

LockTestTerminal::LockTestTerminal()
    : dir(MakeScratchDirectory()), previous_cwd(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
  auto owned = std::make_unique<FakeConsole>(fake);
  // Taken before the move, after which owned no longer holds the console.
  console = owned.get();
  term.AttachConsole(std::move(owned));
  term.AnsiEnabled = true;
}

LockTestTerminal::~LockTestTerminal() {
  // Errors are swallowed because a destructor must not throw.
  std::error_code ignored;
  std::filesystem::current_path(previous_cwd, ignored);
  std::filesystem::remove_all(dir, ignored);
}

std::string LockTestTerminal::Path(const std::string& name) const { return dir + name; }

std::string Contents(const std::string& path) {
  // A missing file reads as empty; Exists tells the two apart.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

void WriteBytes(const std::string& path, const std::string& bytes) {
  // Replaces what the file held; the temporary stream closes as the statement ends, so the bytes
  // can be read back at once.
  std::ofstream(path, std::ios::binary) << bytes;
}
