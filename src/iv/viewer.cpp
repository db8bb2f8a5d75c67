/*
 * Runs the viewer from its one argument to its exit code. RunViewer reads the request into the
 * shared Viewer state, then goes either to SlideShow or to one LoadImage followed by CommandLoop.
 * There each key passes through RunCommand, whose result decides whether the image is shown again
 * or the run ends. FinishViewer must follow with that code, since it writes the reply.
 */
#include "iv/viewer.h"

#include <algorithm>

#include "iv/command_handlers.h"
#include "iv/command_key.h"
#include "iv/image_region.h"
#include "iv/load_image.h"
#include "iv/request.h"
#include "iv/restore_image.h"
#include "iv/save_image.h"
#include "iv/show_image.h"
#include "iv/viewer_help.h"
#include "iv/viewer_keys.h"
#include "iv/viewer_screen.h"
#include "platform/bios/bios_clock.h"

namespace iv {
namespace {

constexpr int kNoVga = -101;
constexpr int kInitFailed = -102;
constexpr int kQuit = -117;

}  // namespace

// A text cell is ANDed with the screen mask, then XORed with the pointer mask; the high byte is
// the colour. -1 keeps the colour beneath and -2 inverts it, while other values replace it: f =
// 15, b = 1 gives 0x00FF and 0x1F00.
void PointerMasks(int f, int b, uint16_t* screenMask, uint16_t* pointerMask) {
  uint16_t s, p;
  if (f == -1) s = 4095, p = 0;
  else if (f == -2) s = 2047, p = 1792;
  else s = 255, p = static_cast<uint16_t>(f * 256);
  if (b == -1) s |= 0xF000;
  else if (b == -2) s |= 0x7000, p |= 0x7000;
  else p |= static_cast<uint16_t>((b & 7) * 4096);
  *screenMask = s, *pointerMask = p;
}

int RunCommand(Viewer& v, int code) {
  switch (code) {
    case kVkEsc: case kVkCtrlO: case kVkRightButton: return 0;
    case kVkCtrlQ: case kVkMiddleButton: return kQuit;
    case kVkF1: ShowViewerHelp(v); return kKeepGoing;
    case kVkCtrlBackspace: return RestoreImage(v);
    default: break;
  }
  // F2 to F8 are the consecutive codes 316 to 322, so a range test covers them; the PNG and JPEG
  // keys are tested by name.
  if ((code >= kVkF2 && code <= kVkF8) || code == kSavePngKey || code == kSaveJpegKey) return SaveImage(v, code);
  if (RunViewCommand(v, code)) return kKeepGoing;
  if (CommandHandler handler = ProcessingCommand(code)) return handler(v);
  return kNoCommand;
}

int CommandLoop(Viewer& v) {
  for (;;) {
    const int code = ReadCommandKey(v, true);
    int r = RunCommand(v, code);
    // An unknown key leaves the screen alone; only a command that ran leads to a new drawing.
    if (r == kNoCommand) continue;
    if (r != kKeepGoing) return r;
    r = ShowImageOrEnd(v);
    if (r != kKeepGoing) return r;
  }
}

// The show wraps round until a key or an error ends it. The slide list must not be empty, as both
// the index and the modulo rely on it.
int SlideShow(Viewer& v) {
  v.inSlideShow = true;
  for (size_t next = 0;; next = (next + 1) % v.req.slides.size()) {
    const std::string& entry = v.req.slides[next];
    // The first character is the type digit, the second is skipped and the name starts at the
    // third; an empty entry gives type 0 and no name.
    v.typeCode = entry.empty() ? 0 : entry[0] - '0';
    v.imageName = entry.size() > 2 ? entry.substr(2) : std::string();
    const int rc = LoadImage(v);
    if (rc == kEndQuietly) return 0;
    if (rc != 0) return rc;
    v.fit = false;
    // A picture that cannot be shown says why on the text screen, as outside a show.
    const int shown = ShowImageOrEnd(v);
    v.FreeImages();
    if (shown != kKeepGoing) return shown;
    // Time is compared in whole seconds: a pause of 5 begun at 10.9 s ends at 15.0 s. With 0 or
    // less, one key is still looked for before the next slide.
    const uint64_t start = bios::Microseconds() / 1000000;
    for (;;) {
      const int key = ReadCommandKey(v, false);
      if (key == kVkCtrlW) return 0;
      if (key == kVkEnter) break;
      if (bios::Microseconds() / 1000000 - start >= static_cast<uint64_t>(std::max(0, v.req.SlideShowPause)))
        break;
      v.display->Idle();
      v.console->WaitForInput(50);
    }
  }
}

int RunViewer(Viewer& v, const std::vector<std::string>& args) {
  // The path is kept before any check can fail, so FinishViewer can leave a reply for a missing
  // VGA too.
  if (args.size() == 1) v.transferPath = args[0];
  if (!v.display->Hardware().vgaPresent) return kNoVga;
  if (args.size() != 1) return kInitFailed;
  if (int rc = ReadRequest(v.transferPath, &v.req)) return rc;
  // Set only after a successful read, so that the reply takes its directory from the request only
  // when there is one.
  v.requestRead = true;
  v.hiColor = v.req.Disable32K != 0 ? 0 : v.display->Hardware().hiColorKind;
  if (v.req.slideCount > 0) v.req.ImageRestore = 0;
  v.cursorStep = std::clamp(v.req.ImageCsrRes, 1, 1000);
  v.mouseButtons = v.console->MousePresent() ? 3 : 0;
  if (v.mouseButtons > 0) {
    uint16_t screenMask, pointerMask;
    PointerMasks(v.req.MouseFg, v.req.MouseBg, &screenMask, &pointerMask);
    v.console->SetPointerMasks(screenMask, pointerMask);
  }
  v.FreeImages();
  if (v.req.slideCount > 0) return SlideShow(v);

  v.typeCode = v.req.typeCode;
  v.imageName = v.req.fileName;
  int rc = LoadImage(v);
  if (rc == kEndQuietly) return 0;
  if (rc != 0) {
    StandardTextScreen(v);
    ShowError(v, rc);
    return rc;
  }
  rc = ShowImageOrEnd(v);
  if (rc != kKeepGoing) return rc;
  return CommandLoop(v);
}

void FinishViewer(Viewer& v, int exitCode) {
  v.exitCode = exitCode;
  v.FreeImages();
  if (!v.transferPath.empty())
    WriteReply(v.transferPath, exitCode, v.requestRead ? DirectoryPart(v.req.basePath) : std::string());
  v.display->SetMode(3, 0, 0);
}

}  // namespace iv
