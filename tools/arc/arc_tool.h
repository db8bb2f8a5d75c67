// The command steps shared by arc.exe, arce.com and pak.exe on ARC-family archives.
// Each step prints its notes on standard output (unless quiet) and its errors on
// standard error, and returns 0 for success or 1. An archive is rewritten only when
// every step of the command succeeded; otherwise it stays as it was.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "arc/arc_archive.h"
#include "arc/arc_ops.h"

namespace arc {

struct ToolContext {
  std::string program;  // for messages: "arc", "arce", "pak"
  bool quiet = false;
  bool dashFreeNames = false;  // see ListingNames
};

void Fail(const ToolContext& ctx, const std::string& text);  // "program: text" on stderr

// Expands response-file arguments ("@list", also `altSign` + list when given) into the
// names they hold. Returns false after a message when a list cannot be read.
bool ExpandArgs(const ToolContext& ctx, const std::vector<std::string>& args, char altSign,
                std::vector<std::string>* names);

// The host path of the archive argument; `defaultExt` (".arc") is appended when the
// name has no extension and no file of the bare name exists.
bool ArchiveHostPath(const ToolContext& ctx, const std::string& arg, const char* defaultExt,
                     std::string* host);

// Reads an existing archive; false after a message.
bool LoadArchive(const ToolContext& ctx, const std::string& host, Archive* archive);

// Extract: every selected member into its argument's directory (else `defaultDir`,
// empty for the current one), under its listing name, or a name that is not ASCII
// under itself as UTF-8 (common::FlatExtractName). Existing files are replaced only
// with `overwrite` (never asked). toStdout: the data goes to standard output instead.
int ExtractMembers(const ToolContext& ctx, const Archive& archive, const std::vector<std::string>& names,
                   const std::string& defaultDir, bool overwrite, bool toStdout);

// Test: decodes every selected member and checks it; `line` prints one result line.
using TestLine = void (*)(const std::string& listingName, const std::string& problem);
int TestMembers(const ToolContext& ctx, const Archive& archive, const std::vector<std::string>& names,
                TestLine line);

enum class AddMode { kAdd, kMove, kUpdate, kFreshen };

// Add, move, update or freshen the named files. A missing archive is created (not for
// freshen). Fails without writing when a named file is missing. A file carrying a
// member's listing name replaces that member, which keeps its stored name.
int AddMembers(const ToolContext& ctx, const std::string& hostArchive, const std::vector<std::string>& files,
               AddMode mode, EncodeChoice choice);

// Delete: fails without writing when a name matches no member; the archive file is
// removed when no member is left.
int DeleteMembers(const ToolContext& ctx, const std::string& hostArchive, const std::vector<std::string>& names);

// Sets (or, with an empty text, removes) the archive's remark.
int SetComment(const ToolContext& ctx, const std::string& hostArchive, const std::string& comment);

// Permissions of an existing file for its replacement, or -1 after a message when the
// file may not be written (read-only, as DOS would refuse it).
int WritableMode(const ToolContext& ctx, const std::string& host);

}  // namespace arc
