// arc.exe: creates, lists, extracts, tests and changes ARC archives.
//   arc {a|m|u|f|d|e|x|p|l|v|t}[w][n][o][s][q][b][i] archive [name ...] [@list]
// Never asks: an existing file is replaced on extraction only with "o".
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "arc/arc_tool.h"
#include "common/listing.h"

namespace {

using namespace arc;

// Goes to stderr, so a listing redirected from stdout stays free of it; main returns 2 after each
// call.
void Usage() {
  std::fprintf(stderr,
               "usage: arc {amufdxeplvt}[wnosqbi] archive [name ...] [@list]\n"
               "  a add  m move  u update  f freshen  d delete  x,e extract  p print\n"
               "  l list  v verbose list  t test\n"
               "  w no warnings  n no notes  o overwrite  s store only  q squash  b i (ignored)\n");
}

std::string Hex4(uint16_t v) {
  char b[8];
  std::snprintf(b, sizeof b, "%04x", v);
  return b;
}

void Verbose(const Archive& a) {
  std::vector<std::string> names = ListingNames(a);
  std::printf("Name               Length    Stowage    SF   Size now  Date       Time    CRC\r\n");
  std::printf("=================  ========  ========  ====  ========  =========  ======  ====\r\n");
  // a self-extracting program gets one line of its own, which the main program skips
  bool program = a.start >= 2 && (std::memcmp(a.bytes.data(), "\x7F" "ELF", 4) == 0 ||
                                  std::memcmp(a.bytes.data(), "MZ", 2) == 0);
  if (program)
    std::printf("%s  %s  self-extracting program\r\n", common::Field("(program)", 17).c_str(),
                common::RightNumber(a.start, 8).c_str());
  // The sums are 64-bit because each member may state up to 4294967295 bytes, so two members can
  // already pass 32 bits.
  uint64_t total = 0, packed = 0;
  // names runs parallel to a.members, so one index serves both; skipping or reordering either
  // would print a member under another's name.
  for (size_t i = 0; i < a.members.size(); ++i) {
    const MemberHeader& h = a.members[i].header;
    total += h.length;
    packed += h.packedSize;
    std::printf("%s  %s  %s  %s  %s  %s  %s  %s\r\n", common::Field(names[i], 17).c_str(),
                common::RightNumber(h.length, 8).c_str(), common::Field(MethodName(h.method), 8).c_str(),
                common::RatioText(h.length, h.packedSize).c_str(), common::RightNumber(h.packedSize, 8).c_str(),
                ArcDateText(h.date).c_str(), ArcTimeText(h.time).c_str(), Hex4(h.crc).c_str());
  }
  std::printf("             ====  ========            ====  ========\r\n");
  // The word Total and a count 12 wide fill the same 17 columns as the name field, which keeps the
  // sums under their headings.
  std::printf("Total%s  %s            %s  %s\r\n", common::RightNumber(a.members.size(), 12).c_str(),
              common::RightNumber(total, 8).c_str(), common::RatioText(total, packed).c_str(),
              common::RightNumber(packed, 8).c_str());
  std::fputs(FullNameLines(a, names).c_str(), stdout);
}

void Brief(const Archive& a) {
  std::vector<std::string> names = ListingNames(a);
  std::printf("Name          Length    Date\r\n");
  std::printf("============  ========  =========\r\n");
  uint64_t total = 0;
  for (size_t i = 0; i < a.members.size(); ++i) {
    total += a.members[i].header.length;
    std::printf("%s  %s  %s\r\n", common::Field(names[i], 12).c_str(),
                common::RightNumber(a.members[i].header.length, 8).c_str(), ArcDateText(a.members[i].header.date).c_str());
  }
  // The columns are narrower than in the verbose list: "Total " and a count 6 wide make up the 12
  // columns of an 8.3 name.
  std::printf("        ====  ========\r\nTotal %s  %s\r\n", common::RightNumber(a.members.size(), 6).c_str(),
              common::RightNumber(total, 8).c_str());
  std::fputs(FullNameLines(a, names).c_str(), stdout);
}

// Passed to TestMembers as its callback; an empty problem text means that decoding succeeded and
// that size and CRC agreed.
void TestLineOut(const std::string& name, const std::string& problem) {
  std::printf("Testing file: %-12s  %s\r\n", name.c_str(), problem.empty() ? "okay" : problem.c_str());
}

}  // namespace

// Returns 2 for a command line it cannot read, 1 when the archive path or a list file fails or the
// archive does not load, and otherwise the result of the operation.
int main(int argc, char** argv) {
  ToolContext ctx;
  ctx.program = "arc";
  if (argc < 3) {
    Usage();
    return 2;
  }
  std::string cmd = argv[1];
  if (!cmd.empty() && cmd[0] == '-') cmd.erase(0, 1);
  if (cmd.empty()) {
    Usage();
    return 2;
  }
  char op = static_cast<char>(std::tolower(static_cast<unsigned char>(cmd[0])));
  bool overwrite = false;
  EncodeChoice choice = EncodeChoice::kBest;
  // Modifiers are read from the second character on, in either case: "-XO" loses its dash, gives
  // op x and sets overwrite.
  for (size_t i = 1; i < cmd.size(); ++i) {
    switch (std::tolower(static_cast<unsigned char>(cmd[i]))) {
      case 'w': break;
      case 'n': ctx.quiet = true; break;
      case 'o': overwrite = true; break;
      case 's': choice = EncodeChoice::kStoreOnly; break;
      case 'q':
      case 'b':
      case 'i': break;
      case 'g':
        Fail(ctx, "encrypted archives are not supported");
        return 2;
      default:
        Usage();
        return 2;
    }
  }
  // strchr would also match a terminating NUL, but op cannot be one, because cmd was found
  // non-empty above.
  if (!std::strchr("amufdxeplvt", op)) {
    Usage();
    return 2;
  }
  std::string host;
  if (!ArchiveHostPath(ctx, argv[2], ".arc", &host)) return 1;
  std::vector<std::string> names;
  // An altSign of 0 leaves @ as the only list-file sign.
  if (!ExpandArgs(ctx, std::vector<std::string>(argv + 3, argv + argc), 0, &names)) return 1;

  // The changing commands are dispatched first because they load the archive themselves, and a, m
  // and u may name one that does not exist yet, which the LoadArchive below is not meant to
  // handle.
  switch (op) {
    case 'a': return AddMembers(ctx, host, names, AddMode::kAdd, choice);
    case 'm': return AddMembers(ctx, host, names, AddMode::kMove, choice);
    case 'u': return AddMembers(ctx, host, names, AddMode::kUpdate, choice);
    case 'f': return AddMembers(ctx, host, names, AddMode::kFreshen, choice);
    case 'd': return DeleteMembers(ctx, host, names);
    default: break;
  }
  Archive archive;
  if (!LoadArchive(ctx, host, &archive)) return 1;
  switch (op) {
    case 'v': Verbose(archive); return 0;
    case 'l': Brief(archive); return 0;
    case 't': {
      int rc = TestMembers(ctx, archive, names, TestLineOut);
      if (!ctx.quiet) std::printf(rc == 0 ? "No errors detected\r\n" : "Errors detected\r\n");
      return rc;
    }
    // Member bytes go to stdout and no file is written, so the overwrite flag has no effect here;
    // without names, every member is printed in archive order.
    case 'p': ctx.quiet = true; return ExtractMembers(ctx, archive, names, "", true, true);
    default: return ExtractMembers(ctx, archive, names, "", overwrite, false);
  }
}
