/*
 * Returns at once, so FileName also keeps the caller's value.
 */
#include "shell/seam_directory_list.h"

void RunDirectoryList(ProgramState&) {}
