// Where the stub writes a member: member names are outside input, so a name that
// would leave the current directory is refused, directories are made without following
// links, and each file is written under a temporary name and renamed into place.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Turns a member name into a relative path under the current directory (into `out`,
// `outSize` bytes): "./" and doubled "/" dropped. False for names that would leave it:
// empty, absolute, with a drive letter, a ".." part, ":" or control characters.
bool SfxSafePath(const char* name, char* out, size_t outSize);

// Makes the directories of relative path `rel` up to its last "/" (all of it with
// `whole`), refusing any part that exists as something other than a real directory.
bool SfxMakeDirs(const char* rel, bool whole);

struct SfxOutput {
  int fd;
  char temp[1200];
  const char* path;
};

// 0, or -1 when the file cannot be made (an existing directory or read-only file at
// the name stays).
int SfxOpen(SfxOutput* o, const char* path);
int SfxWrite(void* ctx, const uint8_t* data, size_t size);  // 1, or 0 on a failure
// Closes, dates and renames into place; 0 or -1.
int SfxCommit(SfxOutput* o, int64_t mtime);
void SfxAbandon(SfxOutput* o);
