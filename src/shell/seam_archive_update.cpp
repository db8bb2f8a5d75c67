/*
 * Does nothing, so the caller's program state comes back unchanged.
 */
#include "shell/seam_archive_update.h"

void UpdateEditedArchiveMember(ProgramState&) {}
