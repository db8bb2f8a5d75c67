// The directory list as the file choice calls it.
#pragma once

#include "dirlist/list_context.h"

namespace dirlist {

// Sets HaveFile to 1 and FileName (lower case) when a file was chosen; any other
// HaveFile means the user left the list.
void RunDirectoryList(const Context& st);

}  // namespace dirlist
