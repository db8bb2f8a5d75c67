// The archive check and browser as the file choice calls it. Until the archive
// manager lands no file counts as an archive (ArchiveLevel stays 0).
#pragma once

#include "app/program_state.h"

// ArchiveLevel 0: no archive. >= 1: FileName is an extracted member. -27: left.
void BrowseArchive(ProgramState& st);
