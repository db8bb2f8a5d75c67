// pak.exe: PAK archives (the ARC member format, with remarks), and ARC and ZIP
// archives when the configuration names it for those.
//   pak [a|m|u|f|e|x|d|l|v|t|c] [/wa] [/wn] [/c] [/z] [/exe] [/h] [/t=D:] archive [name ...] [@list]
// /wa replaces existing files when extracting (never asked; without it they are kept),
// /c writes an ARC archive, /z a ZIP archive, /exe with "c" makes the self-extracting
// program, /h takes the archive comment from standard input, /t=D: names the drive for
// temporary files (accepted; the new archive is always built beside the old one).
// Options may be joined: /wa/c/t=C:.
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "arc/arc_tool.h"
#include "common/dos_args.h"
#include "pak/pak_arc.h"
#include "pak/pak_comment.h"
#include "pak/pak_zip.h"
#include "platform/dos/dos_names.h"

namespace {

struct Options {
  char command = 0;
  bool overwrite = false, arcFormat = false, zipFormat = false, exe = false, comment = false;
};

void Usage() {
  std::fprintf(stderr,
               "usage: pak [a|m|u|f|e|x|d|l|v|t|c] [/wa] [/wn] [/c] [/z] [/exe] [/h] [/t=D:] archive [name ...] [@list]\n");
}

// True when every part of a "/x/y" argument is a known option (a host path such as
// "/tmp/x.pak" is none).
bool ParseOptions(const std::string& arg, Options* o) {
  if (arg.size() < 2 || arg[0] != '/') return false;
  Options t = *o;
  size_t pos = 1;
  while (pos <= arg.size()) {
    size_t next = arg.find('/', pos);
    const std::string piece =
        dos::LowerAscii(arg.substr(pos, next == std::string::npos ? std::string::npos : next - pos));
    if (piece == "wa") t.overwrite = true;
    else if (piece == "wn") t.overwrite = false;
    else if (piece == "c") t.arcFormat = true;
    else if (piece == "z") t.zipFormat = true;
    else if (piece == "exe") t.exe = true;
    else if (piece == "h") t.comment = true;
    else if (piece.size() == 4 && piece.compare(0, 2, "t=") == 0 && common::IsDriveText(piece.substr(2))) {
    } else return false;
    if (next == std::string::npos) break;
    pos = next + 1;
  }
  *o = t;
  return true;
}

bool StartsWithArcHeader(const std::string& host) {
  FILE* f = std::fopen(host.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> head(1);
  bool arcMark = std::fread(head.data(), 1, 1, f) == 1 && head[0] == 0x1A;
  std::fclose(f);
  if (arcMark) return true;
  arc::Archive a;
  std::string why;
  return arc::ReadArchive(host, &a, &why) == arc::ReadResult::kOk;
}

// Takes the command letter off the front of the words that are not options (the
// archive and names stay); false for a line that is no command (the usage is shown).
bool TakeCommand(std::vector<std::string>* plain, Options* o) {
  if (!plain->empty() && (*plain)[0].size() == 1 && plain->size() >= 2 &&
      std::strchr("amufexdlvtc", std::tolower(static_cast<unsigned char>((*plain)[0][0])))) {
    o->command = static_cast<char>(std::tolower(static_cast<unsigned char>((*plain)[0][0])));
    plain->erase(plain->begin());
  }
  return !plain->empty() && (o->command != 0 || o->comment);
}

// An existing archive is ZIP by its contents; a new one by /z or its extension.
bool IsZip(const std::string& host, bool exists, const Options& o) {
  if (exists) return !StartsWithArcHeader(host) && pak::IsZipArchive(host);
  const std::string lower = dos::LowerAscii(host);
  return o.zipFormat || (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".zip") == 0);
}

// The archive and the names of one run.
struct Job {
  std::string archiveArg, host;
  std::vector<std::string> names;
  bool zip = false;
};

int AddOrChange(const arc::ToolContext& ctx, const Job& j, char command) {
  arc::AddMode mode = arc::AddMode::kAdd;
  if (command == 'm') mode = arc::AddMode::kMove;
  else if (command == 'u') mode = arc::AddMode::kUpdate;
  else if (command == 'f') mode = arc::AddMode::kFreshen;
  return j.zip ? pak::ZipAdd(ctx, j.host, j.names, mode, false)
               : arc::AddMembers(ctx, j.host, j.names, mode, arc::EncodeChoice::kBest);
}

// l, v, t, c, e and x on a ZIP archive.
int ReadZip(const arc::ToolContext& ctx, const Job& j, const Options& o) {
  if (o.command == 'l' || o.command == 'v') return pak::ZipList(ctx, j.host, j.archiveArg);
  if (o.command == 't') return pak::ZipTest(ctx, j.host, j.names);
  if (o.command == 'c') {
    arc::Fail(ctx, "self-extracting programs are made from PAK and ARC archives only");
    return 1;
  }
  return pak::ZipExtract(ctx, j.host, j.names, o.overwrite);
}

// l, v, t, c, e and x on a PAK or ARC archive.
int ReadArc(const arc::ToolContext& ctx, const Job& j, const Options& o) {
  arc::Archive archive;
  if (!arc::LoadArchive(ctx, j.host, &archive)) return 1;
  if (o.command == 'l' || o.command == 'v') return pak::ArcList(ctx, archive, j.archiveArg);
  if (o.command == 't')
    return arc::TestMembers(ctx, archive, j.names, [](const std::string& n, const std::string& p) {
      std::printf("Testing file: %-12s  %s\r\n", n.c_str(), p.empty() ? "okay" : p.c_str());
    });
  if (o.command == 'c') {
    if (o.exe) return pak::MakeSelfExtracting(ctx, j.host, archive);
    arc::Fail(ctx, "the c command makes a self-extracting program: give /exe");
    return 2;
  }
  return arc::ExtractMembers(ctx, archive, j.names, "", o.overwrite, false);
}

int RunCommand(const arc::ToolContext& ctx, const Job& j, const Options& o) {
  switch (o.command) {
    case 'a':
    case 'm':
    case 'u':
    case 'f': return AddOrChange(ctx, j, o.command);
    case 'd': return j.zip ? pak::ZipDelete(ctx, j.host, j.names) : arc::DeleteMembers(ctx, j.host, j.names);
    case 'e':
    case 'x':
    case 'l':
    case 'v':
    case 't':
    case 'c': return j.zip ? ReadZip(ctx, j, o) : ReadArc(ctx, j, o);
    default: return 0;
  }
}

// /h: the comment from standard input onto the archive.
int SetCommentFromInput(const arc::ToolContext& ctx, const Job& j) {
  std::string comment;
  std::string why = pak::ReadCommentInput(&comment);
  if (!why.empty()) {
    arc::Fail(ctx, why + "; comment not changed");
    return 1;
  }
  struct stat st;
  if (::stat(j.host.c_str(), &st) != 0) {
    arc::Fail(ctx, j.archiveArg + ": archive not found");
    return 1;
  }
  return j.zip ? pak::ZipComment(ctx, j.host, comment) : arc::SetComment(ctx, j.host, comment);
}

}  // namespace

int main(int argc, char** argv) {
  arc::ToolContext ctx;
  ctx.program = "pak";
  Options o;
  std::vector<std::string> plain;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (!ParseOptions(a, &o)) plain.push_back(a);
  }
  if (!TakeCommand(&plain, &o)) {
    Usage();
    return 2;
  }
  Job j;
  j.archiveArg = plain[0];
  const char* ext = o.zipFormat ? ".zip" : o.arcFormat ? ".arc" : ".pak";
  if (!arc::ArchiveHostPath(ctx, j.archiveArg, ext, &j.host)) return 1;
  if (!arc::ExpandArgs(ctx, std::vector<std::string>(plain.begin() + 1, plain.end()), 0, &j.names)) return 1;
  struct stat st;
  const bool exists = ::stat(j.host.c_str(), &st) == 0;
  j.zip = IsZip(j.host, exists, o);
  if (!exists && o.command != 'a' && o.command != 'm' && o.command != 'u') {
    arc::Fail(ctx, j.archiveArg + ": archive not found");
    return 1;
  }
  const int rc = RunCommand(ctx, j, o);
  return rc == 0 && o.comment ? SetCommentFromInput(ctx, j) : rc;
}
