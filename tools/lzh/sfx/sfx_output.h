// Where the stub writes a member: member names are outside input, so a name is made
// into a path inside the current directory by the rule every archiver here follows
// (common/safe_path.h), directories are made without following links, and each file is
// written under a temporary name and renamed into place.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Turns a member name into a relative path under the current directory (into `out`,
// `outSize` bytes); *fixes tells what had to change (common::Fix). False when it
// does not fit.
bool SfxSafePath(const char* name, bool directory, char* out, size_t outSize, unsigned* fixes);

// Makes the directories of relative path `rel` up to its last "/" (all of it with
// `whole`), refusing any part that exists as something other than a real directory.
bool SfxMakeDirs(const char* rel, bool whole);

struct SfxOutput {
  int fd;
  char temp[1200];
  const char* path;
};

enum { kSfxCannotCreate = -1, kSfxReadOnly = -2, kSfxIsDirectory = -3 };
// 0, or one of the codes above when the file cannot be made (an existing directory or
// read-only file at the name stays).
int SfxOpen(SfxOutput* o, const char* path);
int SfxWrite(void* ctx, const uint8_t* data, size_t size);  // 1, or 0 on a failure
// Closes, dates and renames into place; 0 or -1.
int SfxCommit(SfxOutput* o, int64_t mtime);
void SfxAbandon(SfxOutput* o);
