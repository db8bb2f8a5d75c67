// drover: the main program. Linux-style --help and --version first; any other
// argument is the file to view, as a host path or a DOS path.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/startup.h"
#include "platform/con/console.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_names.h"
#include "platform/con/terminal_console.h"
#include "view/view_start.h"

namespace {

// The text is itself the printf format, so a percent sign added to it must be written twice.
void PrintUsage() {
  std::printf(
      "Usage: drover [VIEW-OPTION...] [FILE]\n"
      "       drover FOLDER\n"
      "       drover /i [/bw]\n"
      "Views FILE (text or dBASE) in the terminal; without FILE, or when FILE does not\n"
      "exist, starts in the directory list. Archives open as directories, images in\n"
      "the image viewer. A FOLDER starts the directory list in it.\n"
      "\n"
      "  /i         write the default DROVER.INI beside the program (when there is\n"
      "             none) and end\n"
      "  /bw        monochrome colours for a new DROVER.INI\n"
      "  --help     show this text and end\n"
      "  --version  show the version and end\n"
      "  --         end of options (for a file whose name starts with \"--\")\n"
      "\n"
      "View options, for the FILE named:\n"
      "  +N          open with line N at the top\n"
      "  +/PATTERN   open at the first line the extended regular expression PATTERN\n"
      "              matches (letters of any case alike), the match highlighted\n"
      "  +?PATTERN   the same at the last line it matches\n"
      "  --hex       open in the hex view\n"
      "  +F          follow the file's end as it grows (any key stops)\n"
      "\n"
      "FILE may be a host path (notes.txt, /home/ann/notes.txt) or a DOS path\n"
      "(C:\\HOME\\ANN\\NOTES.TXT). DROVER_DRIVES maps drive letters to host\n"
      "directories (default C=/). Press F1 inside the program for the keys.\n");
}

// A host path that names an existing entry becomes its DOS path, so that long or
// mixed-case host names reach the file; anything else stays as written.
std::string ToDosArgument(const std::string& arg) {
  // The two switches look like absolute host paths. They are let through first, in either case, so
  // that an entry named "i" in the host's root cannot turn "/i" into a file to view.
  const std::string lower = dos::LowerAscii(arg);
  if (lower == "/i" || lower == "/bw") return arg;
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is gone still counts as
  // existing and is converted. A name that cannot be examined stays as typed.
  if (!std::filesystem::exists(std::filesystem::symlink_status(arg, ec))) return arg;
  // "." and ".." are folded in the text alone, without following links: in /home/ann,
  // "../bob/x.txt" becomes /home/bob/x.txt.
  const std::filesystem::path abs = std::filesystem::absolute(arg, ec).lexically_normal();
  std::string dosPath;
  if (ec || !dos::FromHostPath(abs.string(), &dosPath)) return arg;
  return dosPath;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--help") {
    PrintUsage();
    return 0;
  }
  if (!args.empty() && args[0] == "--version") {
    std::printf("drover (DeskROVER) 3.01\n");
    return 0;
  }
  view::StartView start;
  std::string optionError;
  // Gets the list by pointer, so the tests below look at whatever stands first after this call. A
  // usage error ends with status 2, a missing terminal with 1.
  if (!view::TakeStartOptions(&args, &start, &optionError)) {
    std::fprintf(stderr, "drover: %s\nTry 'drover --help'.\n", optionError.c_str());
    return 2;
  }
  // Only the first argument is tested. From "--" and "--x.txt" the marker is erased and "--x.txt"
  // stays as the file; without the marker the same name is refused as an unknown option.
  if (!args.empty() && args[0] == "--") {
    args.erase(args.begin());
  } else if (!args.empty() && args[0].size() > 2 && args[0].compare(0, 2, "--") == 0) {
    std::fprintf(stderr, "drover: unknown option '%s'\nTry 'drover --help'.\n", args[0].c_str());
    return 2;
  }
  // The drive mapping must stand before the arguments are converted, since a host path becomes a
  // DOS path through it.
  dos::InitDrives();
  for (std::string& a : args) a = ToDosArgument(a);
  std::unique_ptr<con::Console> console = con::OpenTerminalConsole();
  // Reached only when no console could be opened; with one, the same request goes on to RunDrover.
  if (!console && app::InstallRequested(args)) {
    // writing the configuration file needs no screen
    std::string error;
    const int status = app::InstallConfiguration(args, dos::ProgramPath(), &error);
    if (!error.empty()) std::fprintf(stderr, "drover: %s\n", error.c_str());
    return status;
  }
  if (!console) {
    std::fprintf(stderr, "drover: needs a terminal on standard input and output\n");
    return 1;
  }
  con::SetActive(console.get());
  const int status = app::RunDrover(args, start);
  // The active console is a plain pointer while the unique_ptr here owns the object. It is cleared
  // before the reset so that it never points to a destroyed console.
  con::SetActive(nullptr);
  console.reset();
  return status;
}
