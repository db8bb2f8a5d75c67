#include "cfg/load_configuration.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cfg/default_file.h"
#include "cfg/ini_lookup.h"
#include "cfg/text_line_reader.h"
#include "cfg/write_test.h"
#include "platform/bios/bios_clock.h"
#include "platform/con/console.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/host_private_dir.h"
#include "platform/dos/leftover_marks.h"

namespace cfg {
namespace {

constexpr size_t kMaxIniLines = 70;
constexpr const char* kLeftoverLogName = "LEFTOVER.LOG";
constexpr uint64_t kMinFreeBytes = 32768;

bool Exists(std::string_view name, uint8_t mask) {
  dos::FindData fd;
  const bool found = dos::FindFirst(name, mask, &fd) == 0;
  dos::FindClose(&fd);
  return found;
}

LoadResult Fail(const char* message) {
  con::Console& c = con::Active();
  if (message) c.Teletype(std::string(message) + "\r\n");
  c.Teletype("\a");
  return LoadResult::kEndFailed;
}

// The first work directory goes under `temp` only when it can be made private there.
// When the name is taken by what this user cannot use (another user's work directory,
// a link), the user's own folder in `temp` ("DU" and the user number) takes its place
// as the temporary directory: one user never keeps another from starting.
bool UsableTempDir(std::string* temp) {
  if (!TestWritable(*temp, false)) return false;
  if (dos::MakePrivateDir(*temp + ")$(") == 0) return true;
  char name[16];
  std::snprintf(name, sizeof name, "DU%06X", static_cast<unsigned>(geteuid()) & 0xFFFFFFu);
  const std::string own = *temp + name + "\\";
  if (dos::MakePrivateDir(own.substr(0, own.size() - 1)) != 0 || dos::MakePrivateDir(own + ")$(") != 0)
    return false;
  *temp = own;
  return true;
}

// 1. DOS version and the program directory.
LoadResult FindProgramDir(Settings* s, std::string_view programPath) {
  int major = 0, minor = 0;
  dos::Version(&major, &minor);
  if (major * 100 + minor < 300) return Fail("DeskROVER Requires MS-DOS 3.00 Or Higher");
  // The program lies outside every mapped drive (DROVER_DRIVES without it): there is
  // no DOS place for DROVER.INI and the work directories.
  if (programPath.empty()) return Fail("DeskROVER's Program Directory Is On No DOS Drive");
  std::string path(programPath);
  if (path.find(':') == std::string::npos) path = std::string(1, dos::CurrentDrive()) + ":" + path;
  s->ProgramDir = path.substr(0, path.rfind('\\') + 1);
  return LoadResult::kContinue;
}

// 3. The file, written with defaults when missing; 4. at most 70 lines of it.
LoadResult ReadIniFile(Settings* s, std::string_view fileName, std::string_view commandLine) {
  s->ConfigPath = s->ProgramDir + std::string(fileName);
  if (!Exists(s->ConfigPath, dos::kAttrReadOnly | dos::kAttrHidden | dos::kAttrSystem)) {
    if (WriteDefaultConfiguration(s->ConfigPath, commandLine) != 0) {
      con::Active().Teletype("DeskROVER Cannot Write " + s->ConfigPath + "\r\n");
      return Fail(nullptr);
    }
    if (dos::LowerAscii(commandLine).find("/i") != std::string::npos) return LoadResult::kEndOk;
  }
  // A file that is there but cannot be opened would read as all settings 0 (black on
  // black): say so and end instead.
  dos::Handle probe;
  if (dos::Open(s->ConfigPath, dos::kRead, &probe) != 0) {
    con::Active().Teletype("DeskROVER Cannot Read " + s->ConfigPath + "\r\n");
    return Fail(nullptr);
  }
  dos::Close(probe);
  s->IniLines.clear();
  bool end = false;
  while (!end && s->IniLines.size() < kMaxIniLines) s->IniLines.push_back(ReadTextLine(s->ConfigPath, &end));
  CloseTextLine(&end);
  return LoadResult::kContinue;
}

// 7. Temporary directory: TempDir when it can be written and a private work
// directory can be made there, else the program directory; 8. disk room on its drive.
LoadResult ChooseTempDir(Settings* s) {
  std::string temp = s->TempDir;
  // "/tmp/" and "C:\TMP\\" name the same directory as "C:\TMP".
  while (temp.size() > 1 && (temp.back() == '/' || temp.back() == '\\') && temp[temp.size() - 2] != ':')
    temp.pop_back();
  AddTrailingBackslash(&temp);
  std::string qualified;
  if (!temp.empty() && dos::Qualify(temp, &qualified) == 0) {
    temp = qualified;
    AddTrailingBackslash(&temp);
  }
  if (temp.empty() || !UsableTempDir(&temp)) {
    temp = s->ProgramDir;
    if (!UsableTempDir(&temp)) {
      con::Active().Teletype("DeskROVER Cannot Make A Private Work Directory In " + temp + "\r\n");
      return Fail(nullptr);
    }
  }
  s->TempDirPath = temp;
  uint64_t freeBytes = 0;
  if (dos::FreeSpace(temp[0], &freeBytes) == 0 && freeBytes < kMinFreeBytes)
    return Fail("Not Enough Disk Room To Run DeskROVER");
  return LoadResult::kContinue;
}

// 9. Work directories (a failure, such as the directory being there already, is no
// error; the first one was made private in step 7).
void MakeWorkDirs(Settings* s) {
  const std::string& temp = s->TempDirPath;
  s->WorkDir1 = temp + ")$(\\";
  s->WorkDir2 = s->WorkDir1 + ")$(\\";
  dos::MakePrivateDir(s->WorkDir1.substr(0, s->WorkDir1.size() - 1));
  // Another copy of the program running with the same TempDir uses these directories
  // and would empty them under us when it ends: then this run gets its own beside them.
  if (!dos::ClaimDirectory(s->WorkDir1.substr(0, s->WorkDir1.size() - 1))) {
    char name[16];
    std::snprintf(name, sizeof name, "DR%06X", static_cast<unsigned>(getpid()) & 0xFFFFFFu);
    const std::string own = temp + name;
    if (dos::MakePrivateDir(own) == 0 && dos::ClaimDirectory(own)) {
      s->InstanceDir = own + "\\";
      s->WorkDir1 = s->InstanceDir + ")$(\\";
      s->WorkDir2 = s->WorkDir1 + ")$(\\";
      dos::MakePrivateDir(s->WorkDir1.substr(0, s->WorkDir1.size() - 1));
    }
  }
  dos::MakePrivateDir(s->WorkDir2.substr(0, s->WorkDir2.size() - 1));
  // A run killed before it cleaned up left its log of marked temporaries in the work
  // directory this run now holds: what it left beside the user's files goes first.
  const std::string log = s->WorkDir1 + kLeftoverLogName;
  dos::SweepLeftoverLog(log);
  dos::SetLeftoverLog(log);
}

// 10. Drive counts: hard drives are the letters from C up that can be selected.
void CountDrives(Settings* s) {
  s->FloppyDriveCount = dos::FloppyDriveCount();
  const char previous = dos::CurrentDrive();
  int hard = 0;
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    if (dos::SetCurrentDrive(letter) != 0 || dos::CurrentDrive() != letter) break;
    ++hard;
  }
  dos::SetCurrentDrive(previous);
  s->HardDriveCount = hard;
}

// The code page keys begin with the archiver keys ("ArcCodePage" with "ARC"), which
// match by prefix: written in [DEFINE], above [PATHS], their lines would be read as
// the archivers'. Keys they begin with are looked up in the lines without them.
constexpr std::string_view kCodePageKeys[] = {"ARCCODEPAGE", "ARJCODEPAGE", "LZHCODEPAGE", "PAKCODEPAGE",
                                              "ZIPCODEPAGE"};

bool StartsWithUpper(std::string_view text, std::string_view upperPrefix) {
  return text.size() >= upperPrefix.size() && dos::UpperAscii(text.substr(0, upperPrefix.size())) == upperPrefix;
}

bool ACodePageKeyBeginsWith(std::string_view key) {
  for (std::string_view name : kCodePageKeys)
    if (name.size() > key.size() && StartsWithUpper(key, name.substr(0, key.size()))) return true;
  return false;
}

std::vector<std::string> WithoutCodePageLines(const std::vector<std::string>& lines) {
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    const std::string_view name = std::string_view(line).substr(0, line.find('='));
    bool codePage = false;
    for (std::string_view key : kCodePageKeys) codePage = codePage || StartsWithUpper(name, key);
    if (!codePage) kept.push_back(line);
  }
  return kept;
}

}  // namespace

void DeriveMousePointerColours(Settings* s) {
  const int c = s->MouseCsrColor;
  if (c < 0) {
    s->MousePointerFg = 112;
    s->MousePointerBg = -2;
  } else {
    s->MousePointerFg = (c & 15) + ((c & 128) ? 16 : 0);
    s->MousePointerBg = (c >> 4) & 7;
  }
}

void ApplyIniLines(Settings* s, const std::vector<std::string>& lines) {
  const std::vector<std::string> withoutCodePages = WithoutCodePageLines(lines);
  for (const KeySpec& k : KeyTable()) {
    const std::vector<std::string>& seen = ACodePageKeyBeginsWith(k.name) ? withoutCodePages : lines;
    if (k.number) s->*k.number = GetIniNumber(seen, k.name);
    else s->*k.text = GetIniString(seen, k.name);
  }
  if (s->TabSpaces < 1) s->TabSpaces = 8;
  DeriveMousePointerColours(s);
  for (std::string* t : {&s->OtherArcExt, &s->FileEOLChar, &s->Editor, &s->ARC, &s->ARJ,
                         &s->LZH, &s->PAK, &s->ZIP, &s->ROARC, &s->ReadOnlyArcExt})
    *t = dos::LowerAscii(*t);
  AddTrailingBackslash(&s->WorkDir);
  s->WorkDirNoSlash = s->WorkDir.empty() ? std::string() : s->WorkDir.substr(0, s->WorkDir.size() - 1);
  for (std::string* a : {&s->ARC, &s->ARJ, &s->LZH, &s->PAK, &s->ZIP, &s->ROARC})
    if (a->empty() || !Exists(*a, dos::kAnyFileMask)) a->clear();
}

int64_t MeasureDelayCalibration() {
  // Count passes of a loop over a short stretch of the clock and scale to one tick;
  // bounded so that a clock that stands still (tests) cannot hold start-up.
  // Nothing waits on it (pauses sleep on the clock): a very short sample keeps
  // start-up quick.
  constexpr uint64_t kSampleUs = 20;
  constexpr int64_t kMaxPasses = 200000;
  const uint64_t start = bios::Microseconds();
  int64_t passes = 0;
  uint64_t now = start;
  while (passes < kMaxPasses && (now = bios::Microseconds()) - start < kSampleUs) ++passes;
  const uint64_t elapsed = now - start;
  if (elapsed == 0) return passes;
  return static_cast<int64_t>(static_cast<double>(passes) * (1e6 / bios::kTicksPerSecond) /
                              static_cast<double>(elapsed));
}

LoadResult LoadConfiguration(Settings* s, std::string_view fileName, std::string_view commandLine) {
  return LoadConfigurationFor(s, fileName, commandLine, dos::ProgramPath());
}

LoadResult LoadConfigurationFor(Settings* s, std::string_view fileName,
                                std::string_view commandLine, std::string_view programPath) {
  if (const LoadResult r = FindProgramDir(s, programPath); r != LoadResult::kContinue) return r;
  // 2. Start-up directory.
  s->StartupDir = std::string(1, dos::CurrentDrive()) + ":" + dos::CurrentDir();
  if (const LoadResult r = ReadIniFile(s, fileName, commandLine); r != LoadResult::kContinue) return r;
  // 5. Delay calibration; 6. settings.
  s->DelayCalibration = MeasureDelayCalibration();
  ApplyIniLines(s, s->IniLines);
  if (const LoadResult r = ChooseTempDir(s); r != LoadResult::kContinue) return r;
  MakeWorkDirs(s);
  CountDrives(s);
  // 11. View window size.
  s->ViewCols = 78;
  s->ViewRows = 22;
  return LoadResult::kContinue;
}

Settings DefaultSettings(bool monochrome) {
  std::vector<std::string> lines;
  const std::string text = DefaultConfigurationText(monochrome);
  for (size_t at = 0; at < text.size();) {
    const size_t cr = text.find('\r', at);
    lines.push_back(text.substr(at, cr - at));
    at = cr + 2;
  }
  Settings s;
  ApplyIniLines(&s, lines);
  return s;
}

}  // namespace cfg
