/*
 * Sets the archive level to 0 and does nothing else.
 */
#include "shell/seam_archive.h"

void BrowseArchive(ProgramState& st) { st.ArchiveLevel = 0; }
