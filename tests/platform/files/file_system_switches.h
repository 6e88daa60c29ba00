#pragma once

#include <functional>

// Every link, rename, close and look at a file by its name that this test program makes
// passes through here, so a test can stand for a file system of another kind, for a node that
// dies as it links its lock, or for another node that acts just before a rename. Each switch
// is off unless a test turns it on.
namespace file_system_switches {

extern bool killed_at_link;  // the process dies (SIGKILL) at its next link
extern bool links_refused;   // a file system without hard links (FAT, exFAT)
// A FUSE mount whose kernel forgets the files nothing holds open, as one under memory
// pressure may, at every close and at each ForgetFiles(): a look by name shows such a file a
// new inode number after each, while an open file keeps the number it has.
extern bool forgetful_kernel;
void ForgetFiles();
// Runs once, with the rename's source, just before the next rename.
extern std::function<void(const char* from)> before_rename;

}  // namespace file_system_switches
