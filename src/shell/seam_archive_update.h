// Putting an edited archive member back into its archive, as Edit and PackDBF call it.
// Until the archive manager provides it, the archive is left as it is.
#pragma once

#include "shell/program_state.h"

// The member copy FileName in the first work directory goes back into ChosenPath.
void UpdateEditedArchiveMember(ProgramState& st);
