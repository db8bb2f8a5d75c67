// droveri: the image viewer. Started by drover with the path of the transfer file;
// always leaves its reply there.
//
// Environment: DROVER_ADAPTER names the emulated display adapter ("vesa" by default,
// see vga_display.h); DROVER_DISPLAY=headless draws nowhere and takes its keys from
// DROVER_KEYS (key_script.h), writing every graphics frame as a PNG file into
// DROVER_FRAMES when that names a directory; otherwise the terminal shows text and
// graphics (DROVER_GRAPHICS=kitty|sixel|blocks chooses how), except on a desktop
// (DISPLAY or WAYLAND_DISPLAY set), where the graphics modes open a window;
// DROVER_DISPLAY=terminal keeps them in the terminal there too.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "iv/key_script.h"
#include "iv/request.h"
#include "iv/viewer.h"
#include "platform/vga/display_backends.h"
#include "platform/vga/display_sdl.h"
#include "platform/dos/dos_drives.h"
#include "platform/con/terminal_console.h"
#include "platform/con/virtual_console.h"

namespace {

iv::Viewer* g_viewer = nullptr;
bool g_finished = false;

// The end-of-program handler: a reply is written whatever way the program ends.
void EndOfProgram() {
  if (g_viewer && !g_finished) {
    g_finished = true;
    iv::FinishViewer(*g_viewer, g_viewer->exitCode);
  }
}

// Killed or hung up: the reply still goes into the transfer file, so the main
// program finds an answer instead of its own request. The terminal's own handlers
// run first (they put the terminal back) and hand the signal on to this one.
void EndOnSignal(int signo) {
  EndOfProgram();
  signal(signo, SIG_DFL);
  raise(signo);
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (int signo : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) signal(signo, EndOnSignal);
  dos::InitDrives();
  vga::Adapter adapter;
  if (!Env("DROVER_ADAPTER").empty() && !vga::ParseAdapter(Env("DROVER_ADAPTER"), &adapter))
    std::fprintf(stderr, "droveri: unknown DROVER_ADAPTER '%s'; a VESA adapter is used\n",
                 Env("DROVER_ADAPTER").c_str());

  std::unique_ptr<con::Console> console;
  std::unique_ptr<vga::Backend> backend;
  if (Env("DROVER_DISPLAY") == "headless") {
    auto virt = std::make_unique<con::VirtualConsole>();
    virt->mousePresent = false;
    if (!iv::AddKeyScript(*virt, Env("DROVER_KEYS")))
      std::fprintf(stderr, "droveri: DROVER_KEYS holds a word it does not know\n");
    // Out of keys: leave the way a user would (ESC, and CTRL+W for a slide show).
    virt->onScriptEnd = [](con::VirtualConsole& c) {
      c.PressKey({27, 1, 0}).PressKey({23, 17, con::kCtrl});
      return true;
    };
    backend = std::make_unique<vga::HeadlessBackend>(Env("DROVER_FRAMES"));
    console = std::move(virt);
  } else {
    console = con::OpenTerminalConsole();
    // On a desktop the pictures get a window of their own; the text stays here.
    if (console && Env("DROVER_DISPLAY") != "terminal" && vga::SdlAvailable())
      console = vga::MakeSdlConsole(std::move(console), &backend);
    else if (console)
      backend = vga::MakeTerminalBackend(*console, vga::DetectTerminalGraphics());
  }
  if (!console) {
    // Nothing to show images on: the caller hears "no VGA".
    std::fprintf(stderr, "droveri: needs a terminal on standard input and output\n");
    adapter.vgaPresent = false;
    console = std::make_unique<con::VirtualConsole>();
  }
  con::SetActive(console.get());
  vga::Display display(adapter);
  display.SetBackend(backend.get());

  iv::Viewer viewer;
  viewer.console = console.get();
  viewer.display = &display;
  g_viewer = &viewer;
  std::atexit(EndOfProgram);
  viewer.exitCode = iv::RunViewer(viewer, args);
  EndOfProgram();
  g_viewer = nullptr;
  console->Present();
  con::SetActive(nullptr);
  const int code = viewer.exitCode;
  display.SetBackend(nullptr);
  backend.reset();  // the window (or the terminal drawing) goes before its console
  console.reset();
  return code & 0xFF;
}
