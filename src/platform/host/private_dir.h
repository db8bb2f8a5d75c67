// A work directory on a host path that no other user can reach: made with mode 0700,
// and an existing entry is only used when it is a real directory (not a link) owned by
// this user, in a parent that others cannot swap it out of.
#pragma once

namespace host {

// 0 on success; EACCES when the entry or its parent belongs to someone else or is
// unsafe; otherwise the errno of the step that failed.
int MakePrivateDir(const char* hostPath);

}  // namespace host
