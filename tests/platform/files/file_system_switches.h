#pragma once

// Every link, close and look at a file by its name that this test program makes passes
// through here, so a test can stand for a file system of another kind, or for a node that
// dies as it links its lock. Each switch is off unless a test turns it on.
namespace file_system_switches {

extern bool killed_at_link;  // the process dies (SIGKILL) at its next link
extern bool links_refused;   // a file system without hard links (FAT, exFAT)
// A FUSE mount whose kernel forgets every file as soon as it is closed, as one under memory
// pressure may: a look by name shows the file a new inode number after each close, while an
// open file keeps the number it has.
extern bool numbers_renewed_at_close;

}  // namespace file_system_switches
