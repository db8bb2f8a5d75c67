/*
 * Builds archives by running external DOS archivers over a list of files, then judges the result
 * from the archive file itself. CreateArchive turns the key into a type, CreatePlan turns the type
 * and the configured program into a group number and a command line, and that group number steers
 * the later comment and self-extracting steps. The steps share the response file in WorkDir2,
 * which must be written before the archiver starts. Source files are deleted only at the very end,
 * once no step has reported an error. CreateModernArchive follows the same course with the one
 * program in the ROARC setting, without comment or conversion.
 */
#include "arch/create_archive.h"

#include "arch/read_only_kinds.h"

#include "arch/archive_commands.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_names.h"
#include "run/command_line.h"
#include "run/path_helpers.h"
#include "run/response_list.h"
#include "run/run_external.h"
#include "ui/keys.h"
#include "ui/messages.h"
#include "ui/row25.h"

namespace arch {

namespace {

// The index is the type number worked out from the key, and the cases of CreatePlan follow the
// same order, so a change here has to be made there too.
constexpr const char* kTypes[] = {"arc", "arj", "lzh", "pak", "zip"};

// Only the text is lowered, so the tail must be given in lower case.
bool EndsWith(const std::string& text, const char* tail) {
  const std::string t = dos::LowerAscii(text), e = tail;
  return t.size() >= e.size() && t.compare(t.size() - e.size(), e.size(), e) == 0;
}

// Position of the extension's dot in a name, npos when it has none.
size_t ExtensionDot(const std::string& name) {
  const size_t slash = name.find_last_of("\\:");
  const size_t dot = name.rfind('.');
  // A dot before the last separator belongs to a folder: in "..\list" the dot is at 1 and the
  // backslash at 2, so the name has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
  return dot;
}

// The caller's attributes are written only when the file is found; a missing file leaves them as
// they were.
bool Exists(const std::string& name, uint8_t* attributes = nullptr) {
  uint8_t a = 0;
  if (dos::GetAttributes(name, &a) != 0) return false;
  if (attributes) *attributes = a;
  return true;
}

// Gives -1 for a file that cannot be opened, which keeps it apart from a file that is there but
// empty.
int64_t SizeOf(const std::string& name) {
  dos::Handle h;
  if (dos::Open(name, dos::kRead, &h) != 0) return -1;
  int64_t size = -1;
  dos::FileSize(h, &size);
  dos::Close(h);
  return size;
}

// Moves the converter's output into place: a rename keeps its date and time; across
// drives a byte copy.
bool PlaceFile(const std::string& from, const std::string& to) {
  if (dos::ReplaceFile(from, to) == 0) return true;
  dos::Handle in, out;
  if (dos::Open(from, dos::kRead, &in) != 0) return false;
  if (dos::Create(to, 0, &out) != 0) {
    dos::Close(in);
    return false;
  }
  std::string buffer(65536, '\0');
  bool ok = true;
  for (;;) {
    uint32_t got = 0, put = 0;
    if (dos::Read(in, buffer.data(), static_cast<uint32_t>(buffer.size()), &got) != 0) ok = false;
    // A read that succeeds with no bytes is the end of the file and leaves ok true.
    if (!ok || got == 0) break;
    // A write can succeed and still take fewer bytes than asked, as on a full disk, so the count
    // is compared as well.
    if (dos::Write(out, buffer.data(), got, &put) != 0 || put != got) {
      ok = false;
      break;
    }
  }
  dos::Close(in);
  dos::Close(out);
  // One of the two files goes: the partial target after a failure, the source after a complete
  // copy.
  if (!ok) dos::Delete(to);
  else dos::Delete(from);
  return ok;
}

// What CreatePlan decided. A group of 0 means no usable archiver, in which case error holds the
// message code and the command stays empty.
struct Plan {
  int group = 0;
  std::string command;
  int error = 0;
};

// Runs with the second work directory current, then goes back.
void RunInWorkDir2(const cfg::Settings& s, const std::string& command) {
  // Drive and folder are both noted before the change because the work directory may be on another
  // drive. The files to archive are named relative to the current directory, so the later deletes
  // of moved files depend on coming back here.
  const std::string back = std::string(1, dos::CurrentDrive()) + ":" + dos::CurrentDir();
  run::ChangeToDir(s.WorkDir2);
  if (!command.empty()) run::RunExternal(s, command, run::kRunModeQuiet, "");
  run::ChangeToDir(back);
}

// The program is known by the end of its configured path, and each pair of type and program has
// its own group: pak.exe is 2 for arc, 5 for pak and 7 for zip. The response file is only named in
// the command here, so the caller can write it afterwards.
Plan CreatePlan(const cfg::Settings& s, int type, const std::string& a, const std::string& rsp) {
  Plan p;
  const std::string drive = DriveText(s);
  run::CommandLine l;
  switch (type) {
    case 0:
      if (s.ARC.empty()) p.error = ui::kMsgArchiverNotFound;
      else if (EndsWith(s.ARC, "arc.exe")) p.group = 1, l.Program(s.ARC).Text(" awn ");
      else if (EndsWith(s.ARC, "arce.com")) p.error = ui::kMsgNotAnArchiver;
      else if (EndsWith(s.ARC, "pak.exe")) p.group = 2, l.Program(s.ARC).Text(" a /wa/c/t=" + drive + " ");
      else p.error = ui::kMsgArchiverNotRecognized;
      // Both programs of this type take the list the same way; with an error there is no command
      // to add it to.
      if (p.group != 0) l.Name(a).Text(" @").Name(rsp);
      break;
    case 1: {
      // The options end in "w" so that the drive text follows without a blank. Compression 3
      // selects m3, 2 selects m2, and other values take the jm form.
      const char* opt = s.Compression == 3 ? " a -eaym3w" : s.Compression == 2 ? " a -eaym2w" : " a -eayjmw";
      if (s.ARJ.empty()) p.error = ui::kMsgArchiverNotFound;
      else if (EndsWith(s.ARJ, "arj.exe")) p.group = 3, l.Program(s.ARJ).Text(opt + drive + " ").Name(a).Text(" !").Name(rsp);
      else p.error = ui::kMsgArchiverNotRecognized;
      break;
    }
    case 2:
      if (s.LZH.empty()) p.error = ui::kMsgArchiverNotFound;
      else if (EndsWith(s.LZH, "lha.exe")) p.group = 4, l.Program(s.LZH).Text(" a /n2m1a1c1 ").Name(a).Text(" @").Name(rsp);
      else p.error = ui::kMsgArchiverNotRecognized;
      break;
    case 3:
      if (s.PAK.empty()) p.error = ui::kMsgArchiverNotFound;
      else if (EndsWith(s.PAK, "pak.exe"))
        p.group = 5, l.Program(s.PAK).Text(" a /wa/t=" + drive + " ").Name(a).Text(" @").Name(rsp);
      else p.error = ui::kMsgArchiverNotRecognized;
      break;
    default: {
      // Here too the drive text is joined straight to the last option, "-b". Compression 2 and 3
      // share one setting.
      const char* opt = s.Compression == 3 || s.Compression == 2 ? " -a -es -whs -b" : " -a -ex -whs -b";
      if (s.ZIP.empty()) p.error = ui::kMsgArchiverNotFound;
      else if (EndsWith(s.ZIP, "pkzip.exe")) p.group = 6, l.Program(s.ZIP).Text(opt + drive + " ").Name(a).Text(" @").Name(rsp);
      else if (EndsWith(s.ZIP, "pak.exe"))
        p.group = 7, l.Program(s.ZIP).Text(" a /wa/z/t=" + drive + " ").Name(a).Text(" @").Name(rsp);
      else p.error = ui::kMsgArchiverNotRecognized;
      break;
    }
  }
  if (p.group != 0) p.command = l.Text(" >NUL").Done();
  return p;
}

void RunQuiet(const cfg::Settings& s, const std::string& command) {
  if (!command.empty()) run::RunExternal(s, command, run::kRunModeQuiet, "");
}

// The comment step of a group (only with a comment file).
void AddComment(const cfg::Settings& s, int group, const std::string& a, const std::string& comment,
                const std::string& rsp) {
  // Groups 3, 5 and 6 have a comment step below; for the others the comment file is left unused.
  if (comment.empty()) return;
  run::CommandLine l;
  if (group == 3) {
    RunQuiet(s, l.Program(s.ARJ).Text(" c -z").Name(comment).Text(" ").Name(a).Text(" >NUL").Done());
  } else if (group == 5) {
    // The response file is written over with the comment file's name and becomes the program's
    // standard input. The file list in it is no longer needed, since the archiver has already run.
    if (run::WriteResponseFile(rsp, "@", {comment}) != 0) return;
    RunQuiet(s, l.Program(s.PAK).Text(" /h ").Name(a).Text(" < ").Name(rsp).Text(" >NUL").Done());
  } else if (group == 6) {
    RunQuiet(s, l.Program(s.ZIP).Text(" -z ").Name(a).Text(" < ").Name(comment).Text(" >NUL").Done());
  }
}

// The self-extracting step: 0 or a message code. The plain archive goes only once the
// program stands in its place, so a failed conversion never loses the archive.
int MakeSelfExtracting(const cfg::Settings& s, int group, const std::string& a, const std::string& x) {
  // These are the groups where pak.exe stands in for another type. The plain archive is already
  // built and stays, and the error returned makes the caller keep the source files.
  if (group == 2 || group == 7) return ui::kMsgSfxNotSupported;
  ui::ShowRow25Text(s, " Creating Self-Extracting File....");
  const std::string drive = DriveText(s);
  // Groups 4 and 6 convert an archive named temp in WorkDir2 while that directory is current, so
  // the program is expected there under this name.
  const std::string tempExe = s.WorkDir2 + "temp.exe";
  run::CommandLine l;
  switch (group) {
    case 1: {
      // The converter is looked for in the archiver's own directory, not on the search path.
      const std::string converter = SettingDirectory(s.ARC) + "\\mksarc.exe";
      if (!Exists(converter)) return ui::kMsgSfxConverterNotFound;
      RunQuiet(s, l.Program(converter).Text(" ").Name(a).Text(" >NUL").Done());
      break;
    }
    case 3:
      RunQuiet(s, l.Program(s.ARJ).Text((s.SFXModel == 2 ? " y -yjew" : " y -yje1w") + drive + " ").Name(a).Text(" >NUL").Done());
      break;
    case 4:
      // A temp.exe from an earlier run has to go first, or the check after the run would take it
      // for new output.
      dos::Delete(tempExe);
      RunInWorkDir2(s, l.Program(s.LZH).Text((s.SFXModel == 2 ? " s /x1n2m1c1 " : " s /n2m1c1 ")).Name(a).Text(" >NUL").Done());
      if (Exists(tempExe)) PlaceFile(tempExe, x);
      dos::Delete(tempExe);
      break;
    case 5:
      RunQuiet(s, l.Program(s.PAK).Text(" c /wa/exe/t=" + drive + " ").Name(a).Text(" >NUL").Done());
      break;
    case 6: {
      const std::string converter = SettingDirectory(s.ZIP) + "\\zip2exe.exe";
      if (!Exists(converter)) return ui::kMsgSfxConverterNotFound;
      // As for group 4, the old output is removed so that finding temp.exe afterwards means this
      // run made it.
      dos::Delete(tempExe);
      RunInWorkDir2(s, l.Program(converter).Text(s.SFXModel == 2 ? " " : " -j ").Name(a).Text(" >NUL").Done());
      if (Exists(tempExe)) PlaceFile(tempExe, x);
      dos::Delete(tempExe);
      break;
    }
    default: return 0;
  }
  if (!Exists(x)) return ui::kMsgSfxError;
  // Clearing the attributes first lets a read-only archive be deleted. For groups 4 and 6 this is
  // the temporary archive in WorkDir2.
  dos::SetAttributes(a, 0);
  dos::Delete(a);
  return 0;
}

}  // namespace

void CreateModernArchive(const cfg::Settings& s, const std::string& archiveName,
                         const std::vector<std::string>& files) {
  if (files.empty()) return;
  // Checked before anything is written, so an unsuitable program or extension leaves no response
  // file behind.
  if (!WritableModernKind(s, archiveName)) {
    ui::ShowMessage(s, ui::kMsgArchiverNotFound);
    return;
  }
  ui::ShowRow25Text(s, files.size() > 1 ? " Archiving Files...." : " Archiving File....");
  const std::string rsp = s.WorkDir2 + "rsp";
  if (run::WriteResponseFile(rsp, "", files) != 0) {
    ui::ShowMessage(s, ui::kMsgResponseFileError);
    return;
  }
  run::CommandLine l;
  const std::string command = l.Program(s.ROARC).Text(" a ").Name(archiveName).Text(" @").Name(rsp).Text(" >NUL").Done();
  uint8_t before = 0;
  const bool existed = Exists(archiveName, &before);
  // DOS sets the archive attribute on a file that is written, so after this reset a value still at
  // 0 shows that the archiver did not touch the file.
  if (existed) dos::SetAttributes(archiveName, 0);
  if (!command.empty()) run::RunExternal(s, command, run::kRunModeQuiet, "");
  uint8_t after = 0;
  if (!Exists(archiveName, &after) || after == 0) {
    // For example, an archive with attributes 0x20 is set to 0; if the run leaves it at 0, it gets
    // its 0x20 back and the error is shown.
    if (existed && before > 0) dos::SetAttributes(archiveName, before);
    ui::ShowMessage(s, ui::kMsgArchivingError);
    return;
  }
  // Reached only after the archive was found written, since each failure above returns first.
  if (s.MoveFiles != 0)
    for (const std::string& f : files) {
      dos::SetAttributes(f, 0);
      dos::Delete(f);
    }
}

std::string WithDefaultExtension(const std::string& name, const std::string& defaultExt) {
  // With ".zip", which brings its own dot, "backup" and "backup." both become "backup.zip",
  // "a.b\list" becomes "a.b\list.zip", and "backup.old" stays as it is.
  const size_t dot = ExtensionDot(name);
  if (dot == std::string::npos) return name + defaultExt;
  if (dot + 1 == name.size()) return name.substr(0, dot) + defaultExt;
  return name;
}

}  // namespace arch

void CreateArchive(const cfg::Settings& s, const std::string& archiveName, const std::string& commentFile,
                   const std::vector<std::string>& files, int key) {
  using namespace arch;
  // Key codes run downwards from F2 at -60 and CTRL+F2 at -95: key -97 is self-extracting with
  // type -95 + 97 = 2, lzh.
  const bool sfx = key <= ui::kKeyCtrlF2;
  const int type = sfx ? ui::kKeyCtrlF2 - key : ui::kKeyF2 - key;
  // Codes between the two key ranges or beyond them give a type outside 0 to 4 and are ignored
  // without a message.
  if (type < 0 || type > 4 || files.empty()) return;
  ui::ShowRow25Text(s, files.size() > 1 ? " Archiving Files...." : " Archiving File....");
  const std::string rsp = s.WorkDir2 + "rsp";
  std::string a = WithDefaultExtension(archiveName, std::string(".") + kTypes[type]);
  // The name has an extension by now, so this finds a dot.
  const size_t dot = a.rfind('.');
  // Taken from the name the user gave, before the archive name may be switched to a temporary one
  // below.
  const std::string x = a.substr(0, dot) + ".exe";
  Plan plan = CreatePlan(s, type, a, rsp);
  // These two converters write their program into the current directory under the archive's own
  // base name, so the archive is built as temp in WorkDir2 and the result is moved to the final
  // name later.
  if (plan.error == 0 && sfx && (plan.group == 4 || plan.group == 6)) {
    a = s.WorkDir2 + (plan.group == 4 ? "temp.lzh" : "temp.zip");
    dos::SetAttributes(a, 0);
    dos::Delete(a);  // a temporary archive left by an earlier run is no base for this one
    // The command contains the archive name and must be built again; group and error come out the
    // same.
    plan = CreatePlan(s, type, a, rsp);
  }
  int error = plan.error;
  // Skipped when the plan already failed, so the first error is the one shown.
  if (error == 0 && run::WriteResponseFile(rsp, "", files) != 0) error = ui::kMsgResponseFileError;
  if (error == 0) {
    uint8_t before = 0;
    const bool existed = Exists(a, &before);
    // Same test as in CreateModernArchive: attributes still at 0 after the run mean the archive
    // was not written.
    if (existed) dos::SetAttributes(a, 0);
    if (!plan.command.empty()) run::RunExternal(s, plan.command, run::kRunModeQuiet, "");
    uint8_t after = 0;
    if (!Exists(a, &after)) {
      error = ui::kMsgArchivingError;
    } else if (after == 0) {
      error = ui::kMsgArchivingError;
      if (existed && before > 0) dos::SetAttributes(a, before);
    } else if (plan.group == 1 && SizeOf(a) == 0) {
      // For group 1 a file that was written but holds no bytes also counts as a failure.
      error = ui::kMsgArchivingError;
    }
  }
  if (error == 0) {
    // The comment must go in before the conversion, which deletes the plain archive once the
    // program is in place.
    AddComment(s, plan.group, a, commentFile, rsp);
    if (sfx) error = MakeSelfExtracting(s, plan.group, a, x);
  }
  // Returning here keeps the source files after a failure in any step that reports one.
  if (error != 0) {
    ui::ShowMessage(s, error);
    return;
  }
  if (s.MoveFiles != 0)
    for (const std::string& f : files) {
      dos::SetAttributes(f, 0);
      dos::Delete(f);
    }
}
