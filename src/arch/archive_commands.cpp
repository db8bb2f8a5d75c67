/*
 * Builds the DOS command lines that list, extract from, delete from and update archives, and knows
 * how to read member names out of the listings. ListProgram and WorkProgram turn a kind and type
 * into a program path, and the command builders add the switches and file names that program
 * expects. ListCommand, ListingSeparators and MemberNameFromLine depend on one another: the
 * switches fix the layout of the listing, and the other two rely on that layout. Nothing is run
 * here; callers get text back, and an empty text or plan means there is no command to run.
 */
#include "arch/archive_commands.h"

#include "arch/read_only_kinds.h"
#include "platform/dos/dos_names.h"
#include "ui/messages.h"

namespace arch {

namespace {

// Lowers the text but not the tail, so tails must be given in lower case.
bool EndsWith(std::string_view text, std::string_view tail) {
  const std::string t = dos::LowerAscii(text);
  return t.size() >= tail.size() && t.compare(t.size() - tail.size(), tail.size(), tail) == 0;
}

std::string TrimRight(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

// The setting through which kPak was chosen: an arc or zip can be served by a pak.exe entered in
// its own setting, so that path is used and not s.PAK.
std::string StandIn(const cfg::Settings& s, std::string_view type) {
  if (type == "arc") return s.ARC;
  if (type == "zip") return s.ZIP;
  return s.PAK;
}

}  // namespace

// The result has no trailing backslash: "C:\UTIL\PKZIP.EXE" gives "C:\UTIL", and "C:\PKZIP.EXE"
// gives "C:". A bare program name gives an empty text.
std::string SettingDirectory(std::string_view setting) {
  const size_t slash = setting.rfind('\\');
  if (slash != std::string_view::npos) return std::string(setting.substr(0, slash));
  if (setting.size() >= 2 && setting[1] == ':') return std::string(setting.substr(0, 2));
  return "";
}

// Drive letter and colon, as in "D:" for "D:\WORK", pasted straight after the archivers' work
// drive switches.
std::string DriveText(const cfg::Settings& s) { return s.WorkDir2.substr(0, 2); }

std::string ListProgram(const cfg::Settings& s, ArchiverKind kind, std::string_view type) {
  switch (kind) {
    case ArchiverKind::kArc:
    case ArchiverKind::kArce: return s.ARC;
    case ArchiverKind::kArj: return s.ARJ;
    case ArchiverKind::kLha: return s.LZH;
    case ArchiverKind::kPak: return StandIn(s, type);
    // The setting names pkzip.exe, but listing and extracting are done by pkunzip.exe, which is
    // taken from the same directory.
    case ArchiverKind::kPkzip: return SettingDirectory(s.ZIP) + "\\pkunzip.exe";
    case ArchiverKind::kAny: return s.ROARC;
    case ArchiverKind::kNone: break;
  }
  return "";
}

// Differs from ListProgram for kPak only: s.PAK is preferred here, and the type's own setting is
// the fallback when it is empty.
std::string WorkProgram(const cfg::Settings& s, ArchiverKind kind, std::string_view type) {
  if (kind == ArchiverKind::kPak) return s.PAK.empty() ? StandIn(s, type) : s.PAK;
  return ListProgram(s, kind, type);
}

std::string ListCommand(const cfg::Settings& s, ArchiverKind kind, std::string_view type,
                        const std::string& archive, const std::string& listingFile) {
  const std::string program = ListProgram(s, kind, type);
  if (program.empty()) return "";
  run::CommandLine l;
  l.Program(program);
  switch (kind) {
    case ArchiverKind::kArc: l.Text(" vw ").Name(archive); break;
    case ArchiverKind::kArce: l.Text(" ").Name(archive).Text(" /t"); break;
    case ArchiverKind::kArj:
    case ArchiverKind::kLha:
    case ArchiverKind::kPak: l.Text(" l ").Name(archive); break;
    case ArchiverKind::kPkzip:
    case ArchiverKind::kAny: l.Text(" -v ").Name(archive); break;
    case ArchiverKind::kNone: return "";
  }
  return l.Text(" >").Name(listingFile).Done();
}

// These texts match the listings made by the switches in ListCommand, so a change to one needs a
// change to the other. For kArj and kLha both texts are the same, so the text alone does not tell
// which of the two was met.
Separators ListingSeparators(ArchiverKind kind) {
  switch (kind) {
    case ArchiverKind::kArc: return {"=================  ========  ", "             ====  ========  "};
    case ArchiverKind::kArce: return {"Testing:", "="};
    case ArchiverKind::kArj: return {"------------ ---------- ", "------------ ---------- "};
    case ArchiverKind::kLha: return {"--------------  --------  ", "--------------  --------  "};
    case ArchiverKind::kPak: return {"============  ========  ", "        ====  ========  "};
    case ArchiverKind::kPkzip:
    case ArchiverKind::kAny: return {" ------  ------  ", " ------          "};
    case ArchiverKind::kNone: break;
  }
  return {};
}

std::string MemberNameFromLine(ArchiverKind kind, std::string_view line) {
  auto cols = [&](size_t from, size_t to) {  // 1-based, inclusive
    // Guards substr, which throws when the start lies past the end. A line that ends inside the
    // column range gives the part that is there.
    if (line.size() < from) return std::string();
    return std::string(line.substr(from - 1, to - from + 1));
  };
  switch (kind) {
    case ArchiverKind::kArc:
    case ArchiverKind::kArj: return cols(1, 12);
    case ArchiverKind::kLha: return cols(3, 14);
    case ArchiverKind::kArce: {
      if (line.size() < 15) return "";
      // The name starts at offset 14 and runs to the first dash in the line. A dash at or before
      // 14 leaves no name, and without this test dash - 14 could wrap to a huge length.
      const size_t dash = line.find('-');
      if (dash == std::string_view::npos) return std::string(line.substr(14));
      return dash <= 14 ? std::string() : std::string(line.substr(14, dash - 14));
    }
    case ArchiverKind::kPak: {
      // Base name and extension stand in separate columns, so the padding is cut before the dot
      // goes in: "README   TXT" becomes "README.TXT". The dot is added even when the extension is
      // blank.
      std::string name = TrimRight(cols(1, 8));
      return name + "." + cols(10, 12);
    }
    case ArchiverKind::kPkzip:
    // Here the name is the last column and is taken to the end of the line, so its length is not
    // limited to 12 characters.
    case ArchiverKind::kAny: return line.size() >= 62 ? std::string(line.substr(61)) : std::string();
    case ArchiverKind::kNone: break;
  }
  return "";
}

// Most kinds get one command that reads the members from a response file, while kArce gets one
// command per member. The names choice changes the switches for kPkzip and kAny only. A plan
// without commands means that nothing could be built.
ExtractPlan ExtractCommands(const cfg::Settings& s, ArchiverKind kind, std::string_view type,
                            const std::string& archive, const std::string& target,
                            const std::string& responseFile, const std::vector<std::string>& members,
                            ExtractNames names) {
  ExtractPlan plan;
  const std::string program = WorkProgram(s, kind, type);
  if (program.empty()) return plan;
  run::CommandLine l;
  l.Program(program);
  switch (kind) {
    case ArchiverKind::kArc:
      // No target directory appears on this command line; it goes back in responsePrefix instead.
      // The same holds for kPak below.
      plan.responsePrefix = target;
      l.Text(" eown ").Name(archive).Text(" @").Name(responseFile);
      break;
    case ArchiverKind::kArce:
      plan.usesResponse = false;
      for (const std::string& m : members) {
        run::CommandLine one;
        const std::string c =
            one.Program(program).Text(" ").Name(archive).Text(" ").Name(m).Text(" ").Name(target).Text(" /RQ >NUL").Done();
        // One command that cannot be built discards those already made, so a plan does not cover
        // just part of the members.
        if (c.empty()) {
          plan.commands.clear();
          return plan;
        }
        plan.commands.push_back(c);
      }
      return plan;
    case ArchiverKind::kArj:
      l.Text(" e -ay ").Name(archive).Text(" ").Name(target).Text(" !").Name(responseFile);
      break;
    case ArchiverKind::kLha:
      l.Text(" e /n2m1a1c1 ").Name(archive).Text(" ").Name(target).Text(" @").Name(responseFile);
      break;
    case ArchiverKind::kPak:
      plan.responsePrefix = target;
      l.Text(" e /wa ").Name(archive).Text(" @").Name(responseFile);
      break;
    case ArchiverKind::kPkzip:
    case ArchiverKind::kAny:
      l.Text(names == ExtractNames::kOwn           ? " -o -h -Jhsr "
             : names == ExtractNames::kWithFolders ? " -o -d -Jhsr "
                                                   : " -o -Jhsr ").Name(archive).Text(" @").Name(responseFile).Text(" ").Name(target);
      break;
    case ArchiverKind::kNone: return plan;
  }
  const std::string c = l.Text(" >NUL").Done();
  if (!c.empty()) plan.commands.push_back(c);
  return plan;
}

// The kinds for which ExtractCommands has separate switches for own names and for folders.
bool OwnNamesKind(ArchiverKind kind) { return kind == ArchiverKind::kPkzip || kind == ArchiverKind::kAny; }

// Shares no kind with OwnNamesKind. A zip served by pak.exe is in neither group.
bool FlatOwnNamesKind(ArchiverKind kind, std::string_view type) {
  switch (kind) {
    case ArchiverKind::kArc:
    case ArchiverKind::kArce:
    case ArchiverKind::kArj:
    case ArchiverKind::kLha: return true;
    case ArchiverKind::kPak: return dos::LowerAscii(type) != "zip";
    default: return false;
  }
}

// An empty result can come with *error still 0, when no program is set or the command could not be
// built, so callers have to test the text as well as the error.
std::string DeleteCommand(const cfg::Settings& s, ArchiverKind kind, std::string_view type,
                          const std::string& archive, const std::string& responseFile, int* error) {
  *error = 0;
  if (kind == ArchiverKind::kArce) {
    *error = ui::kMsgNotAnArchiver;
    return "";
  }
  if (kind == ArchiverKind::kAny) {  // only some of these kinds are written
    if (!WritableModernKind(s, archive)) {
      *error = ui::kMsgArchiveKindUnsupported;
      return "";
    }
    run::CommandLine l;
    return l.Program(s.ROARC).Text(" d ").Name(archive).Text(" @").Name(responseFile).Text(" >NUL").Done();
  }
  // WorkProgram would give pkunzip.exe for kPkzip, while deleting is the job of pkzip.exe, so the
  // setting itself is used.
  const std::string program = kind == ArchiverKind::kPkzip ? s.ZIP : WorkProgram(s, kind, type);
  if (program.empty()) return "";
  run::CommandLine l;
  l.Program(program);
  switch (kind) {
    case ArchiverKind::kArc: l.Text(" dwn ").Name(archive).Text(" @").Name(responseFile).Text(" >NUL"); break;
    case ArchiverKind::kArj:
      // With WorkDir2 on D: this gives " d -ywD: ", the drive joined to the switch without a
      // space.
      l.Text(" d -yw" + DriveText(s) + " ").Name(archive).Text(" !").Name(responseFile).Text(" >NUL");
      break;
    case ArchiverKind::kLha: l.Text(" d /n2m1 ").Name(archive).Text(" @").Name(responseFile).Text(" > NUL"); break;
    case ArchiverKind::kPak:
      l.Text(" d /wa/t=" + DriveText(s) + " ").Name(archive).Text(" @").Name(responseFile).Text(" >NUL");
      break;
    case ArchiverKind::kPkzip:
      l.Text(" -db" + DriveText(s) + " ").Name(archive).Text(" @").Name(responseFile).Text(" >NUL");
      break;
    default: return "";
  }
  return l.Done();
}

// Goes by the archive's extension and not by an ArchiverKind. For arc and zip the ending of the
// setting picks the syntax, since different programs may stand there; arj, lzh and pak need only a
// filled setting. Other extensions, and arj, lzh or pak with an empty setting, are left to ROARC
// if WritableModernKind accepts the archive.
std::string UpdateCommand(const cfg::Settings& s, std::string_view archiveExt, const std::string& archive,
                          const std::string& copy, int* error) {
  *error = 0;
  const std::string ext = dos::LowerAscii(archiveExt);
  const std::string drive = DriveText(s);
  std::string program, head;
  if (ext == "arc") {
    if (EndsWith(s.ARC, "arc.exe")) program = s.ARC, head = " awn ";
    else if (EndsWith(s.ARC, "arce.com")) {
      *error = ui::kMsgNotAnArchiver;
      return "";
    } else if (EndsWith(s.ARC, "pak.exe")) program = s.ARC, head = " a /wa/c/t=" + drive + " ";
  } else if (ext == "arj" && !s.ARJ.empty()) {
    program = s.ARJ, head = " a -eaw" + drive + " ";
  } else if (ext == "lzh" && !s.LZH.empty()) {
    program = s.LZH, head = " a /n2m1a1c1 ";
  } else if (ext == "pak" && !s.PAK.empty()) {
    program = s.PAK, head = " a /wa/t=" + drive + " ";
  } else if (ext == "zip") {
    if (EndsWith(s.ZIP, "pkzip.exe")) program = s.ZIP, head = " -ab" + drive + " ";
    else if (EndsWith(s.ZIP, "pak.exe")) program = s.ZIP, head = " a /wa/z/t=" + drive + " ";
  } else if (WritableModernKind(s, archive)) {
    program = s.ROARC, head = " a ";
  }
  // Also reached when an arc or zip setting is filled but ends in none of the known program names.
  if (program.empty()) {
    *error = ui::kMsgArchiverNotFound;
    return "";
  }
  run::CommandLine l;
  return l.Program(program).Text(head).Name(archive).Text(" ").Name(copy).Text(" >NUL").Done();
}

}  // namespace arch
