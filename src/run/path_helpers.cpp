/*
 * Takes DOS paths apart, shortens them, and keeps one shared record of how the last file operation
 * ended. ChangeToDir and SetAttributesAll write that record through RecordFileOp, and
 * LastFileOpFailed reads it without clearing it, so a caller has to ask before the next recorded
 * operation replaces the value. SetAttributesAll collects its names with MatchingFileNames, then
 * puts the directory found by SplitPath back in front of each.
 */
#include "run/path_helpers.h"

#include <cctype>
#include <vector>

#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_files.h"

namespace run {

namespace {
int lastFileOpCode = 0;  // run-time error number of the last recorded operation
}

void RecordFileOp(int dosError) {
  lastFileOpCode = dosError == 0 ? 0 : dos::RuntimeErrorNumber(dosError);
}
void RecordFileOpCode(int code) { lastFileOpCode = code; }

bool LastFileOpFailed(int* code) {
  *code = lastFileOpCode;
  return lastFileOpCode != 0;
}

std::string ShortPath(std::string_view path) {
  dos::ResolvedPath r;
  if (path.empty() || dos::Resolve(path, &r) != 0) return std::string(path);
  std::string out = r.dos;
  if (path.back() == '\\' && (out.empty() || out.back() != '\\')) out += '\\';
  // Only a strictly shorter result is used; at equal length the caller's own spelling stays.
  return out.size() < path.size() ? out : std::string(path);
}

std::string FileExtension(std::string_view name) {
  const size_t dot = name.find('.');
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

void StripTrailingBackslash(std::string* path) {
  if (!path->empty() && path->back() == '\\') path->pop_back();
}

void SplitPath(std::string_view path, std::string* directory, std::string* name) {
  const size_t k = path.rfind('\\');
  // The backslash at the cut goes to neither part, so "C:\\A.TXT" (k = 2) leaves "C:" as its
  // directory.
  if (k != std::string_view::npos) {
    *directory = std::string(path.substr(0, k));
    *name = std::string(path.substr(k + 1));
  } else if (path.size() >= 2 && path[1] == ':') {
    *directory = std::string(path.substr(0, 2)) + "\\";
    *name = std::string(path.substr(2));
  } else {
    *directory = "";
    *name = std::string(path);
  }
}

void ChangeToDir(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') {
    const int err = dos::SetCurrentDrive(static_cast<char>(std::toupper(static_cast<unsigned char>(path[0]))));
    RecordFileOp(err);
    // Stopping here keeps the drive's error as the recorded one and leaves the directory alone.
    if (err != 0) return;
  }
  std::string dir(path);
  // "X:\\" and "\\" name the root: keep their backslash so the root becomes current.
  if (dir.size() > 1 && dir.back() == '\\' && dir[dir.size() - 2] != ':') dir.pop_back();
  // "C:" changes just the drive, whose outcome is already recorded; an empty path records nothing.
  if (dir.empty() || (dir.size() == 2 && dir[1] == ':')) return;
  RecordFileOp(dos::ChangeDir(dir));
}

std::vector<std::string> MatchingFileNames(std::string_view pattern) {
  std::vector<std::string> names;
  dos::FindData fd;
  int err = dos::FindFirst(pattern, dos::kAnyFileMask, &fd);
  while (err == 0) {
    names.push_back(fd.name);
    err = dos::FindNext(&fd);
  }
  dos::FindClose(&fd);
  return names;
}

void SetAttributesAll(std::string_view pattern, uint8_t attributes) {
  const std::vector<std::string> names = MatchingFileNames(pattern);
  // Without a match the record keeps its earlier value.
  if (names.empty()) return;
  std::string dir, name;
  SplitPath(pattern, &dir, &name);
  // A pattern without a directory means the current one, not the root.
  if (!dir.empty() && dir.back() != '\\') dir += '\\';
  for (const std::string& n : names) RecordFileOp(dos::SetAttributes(dir + n, attributes));
}

}  // namespace run
