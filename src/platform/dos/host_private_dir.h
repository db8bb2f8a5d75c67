// Work directories that no other user can reach: made with mode 0700, and an existing
// entry is only used when it is a real directory (not a link) owned by this user, in a
// parent that others cannot swap it out of.
#pragma once

#include <string_view>

namespace dos {

// Makes (or accepts) the directory at the DOS path as a private directory of this
// user. 0 on success; 5 (access denied) when the entry or its parent belongs to
// someone else or is unsafe; other DOS error codes as MakeDir gives them.
int MakePrivateDir(std::string_view dosPath);

// The same test on a host path (tests; the DOS form calls it).
int MakePrivateHostDir(const char* hostPath);

// Claims the directory for this process until it ends (an advisory lock on the
// directory itself, not inherited by programs it starts). False when another running
// process holds it, or it cannot be opened.
bool ClaimDirectory(std::string_view dosPath);

}  // namespace dos
