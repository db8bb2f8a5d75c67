// "anyarc a ARCHIVE names|@list" adds to (or creates) and "anyarc d ARCHIVE names|@list"
// deletes from a modern archive, through a rewrite that replaces it only when whole.
#pragma once

namespace anyarc {

// argv[1] is "a" or "d". The exit code: 0 done, 1 done but some names were not found,
// 3 nothing changed (a message says why).
int WriteMain(int argc, char** argv);

}  // namespace anyarc
