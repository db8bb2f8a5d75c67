#include "run/run_external.h"

#include <climits>
#include <cstdlib>

#include "platform/proc/child_process.h"
#include "platform/con/console.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_files.h"
#include "ui/messages.h"
#include "ui/mouse.h"
#include "ui/screen.h"

namespace run {

namespace {

constexpr int kCommandLineOverflow = ui::kMsgCommandLineOverflow;
// The project's own programs run through its own interpreter, whose lines may be far
// longer than DOS's: a long host folder name must not stop them.
constexpr size_t kOwnProgramLine = 4096;

// The host folder holding a DOS or host path's last component; empty when unknown.
std::string HostFolderOf(const std::string& path) {
  std::string host;
  if (path.empty() || (path[0] == '/' ? (host = path, false) : dos::ToHostPath(path, &host) != 0)) return {};
  const size_t slash = host.rfind('/');
  if (slash == std::string::npos) return {};
  char* real = ::realpath(host.substr(0, slash + 1).c_str(), nullptr);
  if (!real) return {};
  std::string out = real;
  std::free(real);
  return out;
}

// True when both the interpreter and the line's program live in the program directory.
bool RunsOwnProgram(const run::Setup& s, const std::string& interpreter, const std::string& line) {
  const std::string own = HostFolderOf(s.ProgramDir + "x");
  return !own.empty() && HostFolderOf(interpreter) == own && HostFolderOf(line.substr(0, line.find(' '))) == own;
}

void WriteBatchFile(const std::string& path, const std::string& commandLine) {
  dos::Handle h;
  if (dos::Create(path, 0, &h) != 0) return;  // the caller's checks find nothing done
  std::string text = "@Echo off\r\n" + commandLine + "\r\n";
  uint32_t done = 0;
  dos::Write(h, text.data(), static_cast<uint32_t>(text.size()), &done);
  dos::Close(h);
}

}  // namespace

std::string CommandInterpreterPath(const run::Setup& s) {
  const char* comspec = std::getenv("COMSPEC");
  std::string host;
  if (comspec && *comspec) {
    // A leading slash marks a host path, which is returned unconverted; other values are converted
    // as DOS paths, and one that cannot be converted falls through to the program directory.
    if (comspec[0] == '/') return comspec;
    if (dos::ToHostPath(comspec, &host) == 0) return host;
  }
  if (dos::ToHostPath(s.ProgramDir + "command.com", &host) == 0) return host;
  return std::string();
}

int RunExternal(const run::Setup& s, const std::string& commandLine, int mode,
                const std::string& message) {
  std::string interpreter = CommandInterpreterPath(s);
  if (commandLine.size() > static_cast<size_t>(kMaxCommandLine) &&
      (commandLine.size() > kOwnProgramLine || !RunsOwnProgram(s, interpreter, commandLine))) {
    ui::ShowMessage(s, kCommandLineOverflow);
    return kCommandLineOverflow;
  }
  // Without one nothing could run: say so, rather than show nothing at all.
  if (interpreter.empty() || proc::FindInPath(interpreter).empty()) {
    ui::ShowMessageText(s, " COMMAND.COM Not Found");
    return kNoInterpreter;
  }
  con::Console& c = con::Active();
  ui::ScreenBuffer saved;
  c.HidePointer();
  ui::SaveRect(1, 1, 25, 80, &saved);
  c.ShowPointer();
  c.SetCursor(2, 2);
  if (mode == kRunModeInteractive) {
    c.SetCursorShape(6, 7);
    c.ShowCursor(true);
    c.HidePointer();
  } else {
    c.ShowCursor(false);
  }
  c.Present();
  // The child meets the terminal's own CTRL+C handling, not the break flag.
  c.SetBreakHandling(false);
  c.Suspend();
  if (!commandLine.empty()) {
    std::string batch = s.WorkDir2 + "cl.bat";
    WriteBatchFile(batch, commandLine);
    proc::RunAndWait({interpreter, "/C", batch});
  } else {
    if (!message.empty()) c.Teletype("\x1b[H\x1b[2J\r\n" + message + "\r\n");
    proc::RunAndWait({interpreter});
  }
  c.Resume();
  c.ShowCursor(false);
  if (mode == kRunModeInteractive) {
    ui::PointerMasks m = ui::MousePointerMasks(s.MouseCsrColor);
    c.SetPointerMasks(m.screenMask, m.pointerMask);
    c.ShowPointer();  // balances the hide above, so the pointer comes back
  }
  c.HidePointer();
  ui::RestoreRect(1, 1, 25, 80, saved);
  c.ShowPointer();
  c.SetBreakHandling(true);
  c.Present();
  return 0;
}

}  // namespace run
