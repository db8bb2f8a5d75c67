// The skeleton that arj.exe and lha.exe share: their command line
// (`<command> [switches] archive [target\] [names | <sign>list]`), the way an archive
// file is opened, and extraction: member choice by listing name, full name or
// wildcard, the names members land under, and the extraction policy of
// extract_policy.h. The formats plug in their member lists and decoders.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/extract_policy.h"
#include "common/host_files.h"
#include "common/member_select.h"

namespace common {

// "<program>: <what>: <name>" on standard error; returns 2.
int Fail(const char* program, const std::string& what, const std::string& name);

struct CommandLine {
  char command = 0;
  std::string archiveArg, archive;  // as given, and its host path
  std::string targetArg;            // e and x: a target directory ("dir\")
  std::vector<std::string> names;   // names and list files expanded
};

// Fills *c from the words that are not switches (`rest`): the command letter, the
// archive (`defaultExtension` added to a name without one, when not empty), for e and
// x a target ending in "\" or "/", then names and `listSign` lists. Returns 0, -1 for
// a line that is no command (show the usage), or 2 after a message.
int ParseCommandLine(const char* program, const std::vector<std::string>& rest, char listSign,
                     const std::string& defaultExtension, CommandLine* c);

// ParseCommandLine, then `run` with the command letter (-1 from it: no such command).
// Shows `usage` and returns 2 for a line that is no command.
int RunCommand(const char* program, const std::vector<std::string>& rest, char listSign,
               const std::string& defaultExtension, CommandLine* c,
               const std::function<void()>& usage, const std::function<int(char)>& run);

// Maps the archive file for reading. Returns 0, or 2 after a message.
int MapArchive(const char* program, const CommandLine& c, common::MappedFile* file);

// Maps the archive and reads its members with `parse` (bytes, archive -> "" or what
// is wrong). *bytes views the mapping. Returns 0, or 2 after a message.
template <class Archive, class Parse>
int LoadArchive(const char* program, const CommandLine& c, common::MappedFile* file, common::Bytes* bytes,
                Archive* a, Parse parse) {
  if (int e = MapArchive(program, c, file)) return e;
  *bytes = file->bytes();
  const std::string err = parse(*bytes, a);
  return err.empty() ? 0 : Fail(program, err, c.archiveArg);
}

// The self-extracting stub `stubName` from the program's folder, with `marker` written
// 32 bytes into its marker area. Returns 0, or 2 after a message.
int LoadMarkedStub(const char* program, const char* stubName, std::string_view marker,
                   std::vector<uint8_t>* stub);

// Outside text (a comment line, a full member name) for a listing line: printable,
// and with every "-" as "=" when it holds `separatorStart`, so that it never passes
// for the listing's separator line.
std::string ListingText(std::string_view text, std::string_view separatorStart);

// One file member as the skeleton sees it.
struct FileMember {
  std::string_view name;  // stored, "/" between directories
  uint64_t size = 0;
  int64_t mtime = 0;      // seconds since 1970
};

struct Extraction {
  const char* program = "";
  bool test = false;       // decode and check only
  bool keepPaths = false;  // x: the stored paths (made safe) instead of listing names
  // Stored directory entries; with keepPaths and no names asked for they are made too.
  std::vector<std::string> directories;
};

// Decodes file member `index` into `sink`: "" or what is wrong with it.
using MemberDecoder = std::function<std::string(size_t index, const common::Sink& sink)>;
// Called for each member extracted or tested whole, with its name as shown.
using MemberDone = std::function<void(size_t index, const std::string& shownName)>;

// Extracts (or tests) the members `c.names` asks for (all without names) into the
// target of `c`. Returns 0; 1 when a name matched nothing or a member was refused or
// failed (each reported on standard error); 2 for a missing target directory.
int ExtractMembers(const CommandLine& c, const Extraction& x, const std::vector<FileMember>& files,
                   const MemberDecoder& decode, const MemberDone& done);

// Which file members a delete drops (`drop`, one per member of `fileNames`). Returns
// 0, or 2 after naming the requests that match no member (then nothing may change).
int ChooseDeletions(const char* program, const std::vector<std::string>& fileNames,
                    const std::vector<std::string>& requests, std::vector<bool>* drop);

// The member name a file to add is stored under.
using StoredName = std::function<std::string(const common::FileArg& file)>;
// Stores one file (`replaced`: the index in fileNames of the member it replaces, or
// -1); false when it is not to be added after all.
using StoreFile = std::function<bool(const common::FileArg& file, const std::string& stored,
                                     int replaced, const common::Bytes& data)>;

// Walks the files `c.names` names for adding: each is opened (the archive itself is
// never added into itself), named, matched with the member it replaces (whose stored
// name it keeps) and handed to `store`, a name at most once. The files stored land in
// *moved. Returns 0, or 1 when a file could not be read (reported).
int AddFiles(const char* program, const CommandLine& c, const std::vector<std::string>& fileNames,
             const StoredName& storedName, const StoreFile& store, std::vector<std::string>* moved);

// Removes the files moved into the archive (a read-only one stays, reported).
// Returns 0, or 1 when one stayed.
int RemoveMovedFiles(const char* program, const std::vector<std::string>& hostFiles);

}  // namespace common
