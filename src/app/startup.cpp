#include "app/startup.h"

#include <cstdlib>
#include <optional>

#include "handoff/image_handoff.h"

#include "app/exit_sequence.h"
#include "app/file_choice.h"
#include "app/main_loop.h"
#include "cfg/default_file.h"
#include "cfg/load_configuration.h"
#include "dbase/dbf_code_page.h"
#include "dbase/dbf_table.h"
#include "platform/con/console.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/leftover_marks.h"
#include "platform/con/term_session.h"
#include "printing/printer_config.h"
#include "run/path_helpers.h"
#include "ui/mouse.h"
#include "ui/row25.h"
#include "ui/screen.h"

namespace app {

std::string BuildCommandLine(const std::vector<std::string>& args) {
  std::string tail;
  for (size_t i = 0; i < args.size(); ++i) (i ? tail += " " : tail) += args[i];
  const size_t first = tail.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  tail.erase(0, first);
  while (!tail.empty() && tail.back() == ' ') tail.pop_back();
  return dos::LowerAscii(tail);
}

namespace {

// A folder named on the command line: the directory list starts in it.
void OpenCommandLineFolder(const std::string& name) {
  uint8_t attributes = 0;
  if (dos::GetAttributes(name, &attributes) != 0 || !(attributes & dos::kAttrDirectory)) return;
  std::string qualified;
  if (dos::Qualify(name, &qualified) != 0) return;
  if (dos::SetCurrentDrive(qualified[0]) == 0) dos::ChangeDir(qualified);
}

}  // namespace

void TakeCommandLineFile(ProgramState& st) {
  const std::string& name = st.CommandLine;
  // A wildcard would find some other file: only a plain name counts.
  if (name.empty() || name.find_first_of("*?") != std::string::npos) return;
  dos::FindData fd;
  const bool found = dos::FindFirst(name, dos::kAnyFileMask, &fd) == 0;
  dos::FindClose(&fd);
  if (!found) {
    OpenCommandLineFolder(name);
    return;
  }
  std::string dir, file;
  run::SplitPath(name, &dir, &file);
  // A file in a root ("C:\\A.TXT", "\\A.TXT") splits into "C:" or "": change to the
  // root itself, or the name would be opened in the drive's current directory.
  std::string changeTo = dir;
  if (name.size() > dir.size() && name[dir.size()] == '\\' && (dir.empty() || dir.back() == ':'))
    changeTo += '\\';
  if (!changeTo.empty()) run::ChangeToDir(changeTo);
  st.file.FileName = dos::LowerAscii(file);
  st.file.ChosenPath = name;
  st.file.CurrentDosPath = dir;
  st.file.HaveFile = cfg::kFileOpen;
}

bool InstallRequested(const std::vector<std::string>& args) {
  return BuildCommandLine(args).find("/i") != std::string::npos;
}

int InstallConfiguration(const std::vector<std::string>& args, const std::string& programPath,
                         std::string* error) {
  if (programPath.empty()) {
    *error = "DeskROVER's Program Directory Is On No DOS Drive";
    return 1;
  }
  std::string path = programPath;
  if (path.find(':') == std::string::npos) path = std::string(1, dos::CurrentDrive()) + ":" + path;
  const std::string configPath = path.substr(0, path.rfind('\\') + 1) + cfg::kConfigFileName;
  uint8_t attributes = 0;
  if (dos::GetAttributes(configPath, &attributes) == 0) return 0;  // there already: kept
  // No display to ask for its colours: colour unless /bw says otherwise.
  const std::string text =
      cfg::DefaultConfigurationText(BuildCommandLine(args).find("/bw") != std::string::npos);
  dos::Handle h = -1;
  uint32_t done = 0;
  int rc = dos::Create(configPath, 0, &h);
  if (rc == 0) rc = dos::Write(h, text.data(), static_cast<uint32_t>(text.size()), &done);
  if (h >= 0 && dos::Close(h) != 0 && rc == 0) rc = dos::kHandleDiskFull;
  if (rc != 0 || done != text.size()) {
    dos::Delete(configPath);  // no half-written file for the next start to read
    *error = "DeskROVER Cannot Write " + configPath;
    return 1;
  }
  return 0;
}

namespace {

// A signal that ends the program removes the work directories too (innermost first).
void RemoveWorkDirectoriesOnSignal(const cfg::Settings& s) {
  std::string dirs[3];
  int n = 0;
  for (std::string dos : {s.WorkDir2, s.WorkDir1, s.InstanceDir}) {
    run::StripTrailingBackslash(&dos);
    if (!dos.empty() && dos::ToHostPath(dos, &dirs[n]) == 0) ++n;
  }
  con::term::RemoveOnSignal(dirs, n);
}

}  // namespace

int RunDrover(const std::vector<std::string>& args, const view::StartView& start) {
  ProgramState st;
  st.start = start;
  return RunDroverWith(st, args, dos::ProgramPath());
}

int RunDroverWith(ProgramState& st, const std::vector<std::string>& args,
                  const std::string& programPath) {
  con::Console& c = con::Active();
  c.Teletype(std::string("\r\n") + kBanner + "\r\n" + kBannerSecondLine + "\r\n\r\n");
  st.CommandLine = BuildCommandLine(args);
  // Start-up looks in the same few directories again and again: each is walked once.
  std::optional<dos::WalkMemo> walks(std::in_place);
  switch (cfg::LoadConfigurationFor(&st.cfg, cfg::kConfigFileName, st.CommandLine, programPath)) {
    case cfg::LoadResult::kContinue: break;
    case cfg::LoadResult::kEndOk: return 0;
    case cfg::LoadResult::kEndFailed: return 1;
  }
  RemoveWorkDirectoriesOnSignal(st.cfg);
  // A new configuration file a killed CTRL+T left beside the configuration.
  dos::RemoveDeadRunLeftovers(st.cfg.ConfigPath);
  printing::RemoveStaleNewConfiguration(st.cfg.ConfigPath);
  // CTRL+C and CTRL+BREAK only set the break flag from here on; the DOS layer answers
  // critical errors with error 71 by itself.
  c.SetBreakHandling(true);
  // The image viewer's quit reply ends the program the way its own Quit does.
  handoff::SetImageQuitAction([&st] {
    RunExitSequence(st);
    std::exit(0);
  });
  // A code page named in the configuration reads every table's text in that page.
  dbase::SetForcedCodePage(dbase::ParseCodePage(st.cfg.DBFCodePage));
  st.find.SearchLine = st.find.SearchColumn = 1;
  st.capture.CaptureFileName = st.cfg.WorkDir + "drover.cap";
  TakeCommandLineFile(st);
  walks.reset();
  const bool fileNamed = st.file.HaveFile == cfg::kFileOpen;
  st.view.HexWanted = fileNamed && st.start.hex;
  ui::InstallMouse(st.cfg);
  c.SetCursor(1, 2);
  c.ShowCursor(false);
  ui::DrawFrame(st.cfg);
  ui::ClearInsideFrame(st.cfg);
  c.ShowPointer();
  const bool chosen = ChooseFirstFile(st);
  st.view.HexWanted = false;
  if (chosen) {
    // The command line's view options are for the file it named.
    if (fileNamed && st.archive.ArchiveLevel == 0) view::ApplyStartView(st, st.start);
    RunMainLoop(st);
  }
  RunExitSequence(st);
  handoff::SetImageQuitAction([] { std::exit(0); });
  return 0;
}

}  // namespace app
