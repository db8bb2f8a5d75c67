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
    std::string piece = arg.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
    for (char& c : piece) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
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

}  // namespace

int main(int argc, char** argv) {
  arc::ToolContext ctx;
  ctx.program = "pak";
  Options o;
  std::vector<std::string> plain;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (ParseOptions(a, &o)) continue;
    plain.push_back(a);
  }
  if (!plain.empty() && plain[0].size() == 1 && plain.size() >= 2 &&
      std::strchr("amufexdlvtc", std::tolower(static_cast<unsigned char>(plain[0][0])))) {
    o.command = static_cast<char>(std::tolower(static_cast<unsigned char>(plain[0][0])));
    plain.erase(plain.begin());
  }
  if (plain.empty() || (o.command == 0 && !o.comment)) {
    Usage();
    return 2;
  }
  const char* ext = o.zipFormat ? ".zip" : o.arcFormat ? ".arc" : ".pak";
  std::string host;
  if (!arc::ArchiveHostPath(ctx, plain[0], ext, &host)) return 1;
  std::vector<std::string> names;
  if (!arc::ExpandArgs(ctx, std::vector<std::string>(plain.begin() + 1, plain.end()), 0, &names)) return 1;

  struct stat st;
  bool exists = ::stat(host.c_str(), &st) == 0;
  bool zip;
  if (exists) {
    zip = !StartsWithArcHeader(host) && pak::IsZipArchive(host);
  } else {
    std::string lower = host;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    zip = o.zipFormat || (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".zip") == 0);
  }
  if (!exists && o.command != 'a' && o.command != 'm' && o.command != 'u') {
    arc::Fail(ctx, plain[0] + ": archive not found");
    return 1;
  }

  int rc = 0;
  arc::AddMode mode = arc::AddMode::kAdd;
  switch (o.command) {
    case 'm': mode = arc::AddMode::kMove; [[fallthrough]];
    case 'u':
      if (o.command == 'u') mode = arc::AddMode::kUpdate;
      [[fallthrough]];
    case 'f':
      if (o.command == 'f') mode = arc::AddMode::kFreshen;
      [[fallthrough]];
    case 'a':
      rc = zip ? pak::ZipAdd(ctx, host, names, mode, false)
               : arc::AddMembers(ctx, host, names, mode, arc::EncodeChoice::kBest);
      break;
    case 'd': rc = zip ? pak::ZipDelete(ctx, host, names) : arc::DeleteMembers(ctx, host, names); break;
    case 'e':
    case 'x':
    case 'l':
    case 'v':
    case 't':
    case 'c': {
      if (zip) {
        if (o.command == 'l' || o.command == 'v') rc = pak::ZipList(ctx, host, plain[0]);
        else if (o.command == 't') rc = pak::ZipTest(ctx, host, names);
        else if (o.command == 'c') {
          arc::Fail(ctx, "self-extracting programs are made from PAK and ARC archives only");
          rc = 1;
        } else rc = pak::ZipExtract(ctx, host, names, o.overwrite);
        break;
      }
      arc::Archive archive;
      if (!arc::LoadArchive(ctx, host, &archive)) return 1;
      if (o.command == 'l' || o.command == 'v') {
        rc = pak::ArcList(ctx, archive, plain[0]);
      } else if (o.command == 't') {
        rc = arc::TestMembers(ctx, archive, names, [](const std::string& n, const std::string& p) {
          std::printf("Testing file: %-12s  %s\r\n", n.c_str(), p.empty() ? "okay" : p.c_str());
        });
      } else if (o.command == 'c') {
        if (!o.exe) {
          arc::Fail(ctx, "the c command makes a self-extracting program: give /exe");
          rc = 2;
        } else {
          rc = pak::MakeSelfExtracting(ctx, host, archive);
        }
      } else {
        rc = arc::ExtractMembers(ctx, archive, names, "", o.overwrite, false);
      }
      break;
    }
    default: break;
  }
  if (rc == 0 && o.comment) {
    std::string comment;
    std::string why = pak::ReadCommentInput(&comment);
    if (!why.empty()) {
      arc::Fail(ctx, why + "; comment not changed");
      return 1;
    }
    if (::stat(host.c_str(), &st) != 0) {
      arc::Fail(ctx, plain[0] + ": archive not found");
      return 1;
    }
    rc = zip ? pak::ZipComment(ctx, host, comment) : arc::SetComment(ctx, host, comment);
  }
  return rc;
}
