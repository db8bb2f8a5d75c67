/*
 * Builds the default configuration as one text in memory and writes it to a DOS path, all or
 * nothing. The command line and the active console decide between the two colour sets. WithValue
 * edits such a text before it is written and relies on the CR LF that ends each line.
 */
#include "cfg/default_file.h"

#include <cstdint>

#include "platform/con/console.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_names.h"

namespace cfg {

std::string DefaultConfigurationText(bool monochrome) {
  static const char* const kColour[] = {
      "BorderColor=14", "LBBorderColor=14", "HelpTextColor=7", "HelpBorderColor=10",
      "HMBarColor=27",  "HiLiteColor=30",   "FileNameColor=31", "MouseCsrColor=71",
      "LBCsrColor=48"};
  static const char* const kMono[] = {
      "BorderColor=7",   "LBBorderColor=7",  "HelpTextColor=7",   "HelpBorderColor=7",
      "HMBarColor=112",  "HiLiteColor=127",  "FileNameColor=112", "MouseCsrColor=-1",
      "LBCsrColor=112"};
  std::string out;
  auto line = [&out](const char* s) { (out += s) += "\r\n"; };
  // Order matters, as lookups match by prefix and take the first hit: "Border=1" has to stand
  // above "BorderColor=14", or a lookup of "Border" would give 14. The same goes for LBBorder and
  // HelpBorder.
  for (const char* s : {"[INITIALIZATION]", "MouseSen=12", "MouseSS=12", "MouseLBSS=60",
                        "TabSpaces=8", "ExitOnEsc=1", "FileSort=2", "PrnConfigSort=1",
                        "BeepSound=6", "Shadow=1", "Border=1", "LBBorder=3", "HelpBorder=2",
                        "TextColor=7", "LBTextColor=7"})
    line(s);
  // Both tables need the same number of entries, nine now, or this choice between two arrays would
  // not compile.
  for (const char* s : monochrome ? kMono : kColour) line(s);
  // With these, the text has 15 + 9 + 40 = 64 lines. The loader stops after 70, so lines added
  // beyond that would be ignored.
  for (const char* s :
       {"", "[DEFINE]", "OtherArcExt=", "FileEOLChar=", "", "[PATHS]", "WorkDir=",
        "Editor=c:\\dos\\edit.com", "ARC=arc.exe", "ARJ=arj.exe", "LZH=lha.exe", "PAK=pak.exe",
        "ZIP=pkzip.exe", "", "[ARCHIVE]", "Compression=1", "SFXModel=2", "MoveFiles=0", "",
        "[DBF]", "DBFPackBackup=1", "", "[IMAGE]", "VRam1024=0", "SlideShowPause=10",
        "ImageRestore=0", "ImageCsrRes=100", "ImageLPT=1", "ImageDPI=300", "ImageSize=8",
        "ImageRow=0", "ImageColumn=100", "ImagePrtMode=1", "ImageBorder=0", "", "[PRINTER]",
        "PrnSetupDefault=NOSETUP", "", "@NOSETUP", ""})
    line(s);
  return out;
}

bool WantsMonochrome(std::string_view commandLine) {
  return dos::LowerAscii(commandLine).find("/bw") != std::string::npos ||
         !con::Active().HasColour();
}

int WriteDefaultConfiguration(std::string_view path, std::string_view commandLine) {
  const std::string text = DefaultConfigurationText(WantsMonochrome(commandLine));
  dos::Handle h;
  if (int err = dos::Create(path, 0, &h)) return err;
  uint32_t done = 0;
  int err = dos::Write(h, text.data(), static_cast<uint32_t>(text.size()), &done);
  // DOS reports a write cut short by a full disk as a success with a smaller count, so the count
  // is compared too.
  if (err == 0 && done != text.size()) err = dos::kHandleDiskFull;
  // The handle is closed even after a failed write, and the first error is the one returned.
  const int closeErr = dos::Close(h);
  if (err == 0) err = closeErr;
  // Never leave a half-written file behind: the next start would take it as complete.
  if (err != 0) dos::Delete(path);
  return err;
}

std::string WithValue(std::string text, std::string_view key, std::string_view value) {
  // The line feed and "=" make this an exact, case-sensitive match: "Border" hits neither
  // "LBBorder=" nor "BorderColor=". The very first line has no line feed before it and is never
  // matched.
  const std::string needle = "\n" + std::string(key) + "=";
  size_t at = text.find(needle);
  if (at == std::string::npos) return text;
  at += needle.size();
  const size_t end = text.find('\r', at);
  return text.replace(at, end - at, value);
}

}  // namespace cfg
