#pragma once

#include <string>

#include "platform/process/descriptor.h"

namespace dozey {

// The rule the kernel keeps in a shared sticky directory, kept by this program in every
// directory, since most boards share WYRM's with a group and no sticky world-writable bit:
// a symbolic link is followed only when it belongs to the running user or to the owner of the
// directory that holds it (the sysop's own links, such as mail files kept on another disk).
// Root is held to it too. Any other link is a FileError naming it and its owner; so is a
// name that changes between the look at a link and the open through it.

// Opens `path` with `flags` (O_CREAT makes it with mode 0666 less the umask), each link on
// the way from its last part followed under the rule. An open that fails for another reason
// returns an invalid descriptor with errno saying why.
Descriptor OpenUnderLinkRule(const std::string& path, int flags);

// The name the file really stands under, each link at the end of `path` followed under the
// rule; `path` itself when it is no link.
std::string FollowUnderLinkRule(const std::string& path);

// A file with more than one name is written only by its owner: another name of it may stand
// anywhere on the disk, planted there by anyone who could link to it. `file` is open on `path`.
void RefuseOthersSharedFile(const Descriptor& file, const std::string& path);

}  // namespace dozey
