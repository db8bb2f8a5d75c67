/*
 * Holds the dialogues of the image commands. A command clears to the text screen, asks its
 * questions through Ask, turns the answers into numbers and hands the work to Run, which shows the
 * progress message and then the error, if there is one. Answers are remembered in the viewer's
 * promptDefaults, keyed by prompt text, and offered again next time. Whatever the outcome, a
 * command returns kKeepGoing.
 */
#include "iv/process_prompts.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "iv/process_ops.h"
#include "iv/process_route.h"
#include "iv/request.h"
#include "iv/viewer_screen.h"

namespace iv {
namespace {

using imaging::ImageRecord;

// Kodalith and trace ask the same level question, each with a default of its own.
const char kLevelPrompt[] = " Threshold Level (0 to 255):";
// The two keys begin with the same visible prompt and differ after the \x01, so each command
// remembers its own level. They serve as map keys and are not displayed; the question shows
// kLevelPrompt.
const char kKodalithLevelKey[] = " Threshold Level (0 to 255):\x01kodalith";
const char kTraceLevelKey[] = " Threshold Level (0 to 255):\x01trace";

// Offers the remembered answer, or initial the first time. When AskPrompt returns false, neither
// the default nor answer changes. The text is remembered before the caller has checked it, so
// commands that limit a number write the limited form back under the same key.
bool Ask(Viewer& v, const std::string& key, const std::string& prompt, int width,
         const std::string& initial, std::string* answer) {
  auto it = v.promptDefaults.find(key);
  std::string text = it == v.promptDefaults.end() ? initial : it->second;
  if (!AskPrompt(v, prompt, width, &text)) return false;
  v.promptDefaults[key] = text;
  *answer = text;
  return true;
}

// Here the prompt is its own key, which is why callers can correct a default through
// promptDefaults[prompt].
bool Ask(Viewer& v, const std::string& prompt, int width, const std::string& initial,
         std::string* answer) {
  return Ask(v, prompt, prompt, width, initial, answer);
}

// A format may use fewer than three numbers, as snprintf ignores the surplus arguments.
std::string Format(const char* format, int a, int b = 0, int c = 0) {
  char text[48];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

// The answers are in: cursor off, the progress message, the work, the error if any.
int Run(Viewer& v, const char* message, const std::function<int()>& work) {
  // Present has to come before the work, or the message would not be on the screen while it runs.
  // The work ends before Run returns, so callers may pass lambdas that hold references to their
  // locals.
  v.console->ShowCursor(false);
  ShowStatusMessage(v, message);
  v.console->Present();
  if (int rc = work()) ShowError(v, rc);
  return kKeepGoing;
}

int RunByRoute(Viewer& v, const char* message, Route route,
               std::function<int(ImageRecord&)> operation) {
  return Run(v, message, [&] { return ApplyByRoute(v, route, operation); });
}

// A prompt-less command: the text screen, its message and the work.
int Plain(Viewer& v, const char* message, const std::function<int()>& work) {
  StandardTextScreen(v);
  return Run(v, message, work);
}

int ThresholdCommand(Viewer& v, bool outline) {
  StandardTextScreen(v);
  const char* modePrompt = outline ? " Trace Threshold Mode (0=Auto, 1=Set):"
                                   : " Kodalith Threshold Mode (0=Auto, 1=Set):";
  const char* levelKey = outline ? kTraceLevelKey : kKodalithLevelKey;
  std::string answer;
  if (!Ask(v, modePrompt, 5, "0", &answer)) return kKeepGoing;
  const int mode = ReadNumber(answer);
  if (mode != 0 && mode != 1) {
    RefuseAnswer(v);
    return kKeepGoing;
  }
  // Mode 0 leaves the level at 0, the value for which Kodalith takes the mean of the region; a
  // typed 0 has the same effect.
  int level = 0;
  if (mode == 1) {
    if (!Ask(v, levelKey, kLevelPrompt, 5, "125", &answer)) return kKeepGoing;
    level = ReadNumber(answer);
  }
  return Run(v, outline ? " Tracing Image Outlines...." : " Creating Kodalith Image....", [&] {
    // Unlike the other numbers, the level is not limited but refused, and the typed text stays as
    // the next default.
    if (level < 0 || level > 255) return kValueRefused;
    int used = 0;
    const int rc = KodalithByRoute(v, level, outline, &used);
    // Remembers the threshold really applied, so after an automatic run the level question offers
    // the value it found as a starting point.
    if (rc == 0) v.promptDefaults[levelKey] = Format("%d", used);
    return rc;
  });
}

}  // namespace

// For "20-25,255" with '-' and ',' ReadNumber gets "20", "25,255" and "255". Without the first
// separator a is 0 and b is read from the start of the text; without the second, c is read from
// the whole text. The search for second starts behind first, so both may be the same character. A
// null c asks for two numbers.
void SplitNumbers(const std::string& text, char first, char second, int* a, int* b, int* c) {
  const size_t p1 = text.find(first);
  *a = p1 == std::string::npos ? 0 : ReadNumber(text.substr(0, p1));
  const size_t start = p1 == std::string::npos ? 0 : p1 + 1;
  *b = ReadNumber(text.substr(start));
  if (!c) return;
  const size_t p2 = text.find(second, start);
  *c = ReadNumber(p2 == std::string::npos ? text : text.substr(p2 + 1));
}

int AspectCommand(Viewer& v) {
  return Plain(v, " Adjusting 'Non-Square' Image Pixels....", [&] { return AdjustAspect(v); });
}

int BrightenCommand(Viewer& v) {
  StandardTextScreen(v);
  std::string answer;
  const char* processPrompt = " Brighten Process (1=All, 2=Midrange, 3=Histogram, 4=Linear):";
  if (!Ask(v, processPrompt, 5, "1", &answer)) return kKeepGoing;
  const int process = ReadNumber(answer);
  if (process < 1 || process > 4) {
    RefuseAnswer(v);
    return kKeepGoing;
  }
  int change = 0;
  // Only process 1 uses a change; the others run with 0.
  if (process == 1) {
    const char* changePrompt = " Brightness Change (-255 to +255):";
    if (!Ask(v, changePrompt, 5, "0", &answer)) return kKeepGoing;
    change = std::clamp(ReadNumber(answer), -255, 255);
    v.promptDefaults[changePrompt] = Format("%d", change);
  }
  return RunByRoute(v, " Brightening Image....", Route::kBrightness,
                    [=](ImageRecord& im) { return Brighten(im, process, change); });
}

int ContrastCommand(Viewer& v) {
  StandardTextScreen(v);
  const char* prompt = " Contrast Range To Expand (ie. Lower-Upper):";
  std::string answer;
  if (!Ask(v, prompt, 10, "15-240", &answer)) return kKeepGoing;
  int lower, upper;
  // Two numbers are wanted, so the second separator is unused. A lone "240" reads as 0 to 240.
  SplitNumbers(answer, '-', 0, &lower, &upper, nullptr);
  lower = std::clamp(lower, 0, 255), upper = std::clamp(upper, 0, 255);
  // Stores the limited bounds in the order typed; ContrastTable swaps them itself if the lower one
  // is larger.
  v.promptDefaults[prompt] = Format("%d-%d", lower, upper);
  return RunByRoute(v, " Expanding Image Contrast....", Route::kBrightness,
                    [=](ImageRecord& im) { return ExpandContrast(im, lower, upper); });
}

int ExchangeCommand(Viewer& v) {
  StandardTextScreen(v);
  const char* prompt = " Brightness Range To Exchange (ie. Lower-Upper,New):";
  std::string answer;
  if (!Ask(v, prompt, 12, "20-25,255", &answer)) return kKeepGoing;
  int lower, upper, level;
  SplitNumbers(answer, '-', ',', &lower, &upper, &level);
  lower = std::clamp(lower, 0, 255), upper = std::clamp(upper, 0, 255);
  // The new level is limited like the bounds, so ExchangeTable finds all three in range.
  level = std::clamp(level, 0, 255);
  v.promptDefaults[prompt] = Format("%d-%d,%d", lower, upper, level);
  return RunByRoute(v, " Exchanging Brightness Levels....", Route::kDirect,
                    [=](ImageRecord& im) { return ExchangeLevels(im, lower, upper, level); });
}

int GreyScaleCommand(Viewer& v) {
  return Plain(v, " Grayscaling Image....", [&] { return GreyScaleCurrent(v); });
}

int InvertCommand(Viewer& v) {
  return Plain(v, " Inverting Image....", [&] { return ApplyByRoute(v, Route::kDirect, Invert); });
}

int KodalithCommand(Viewer& v) { return ThresholdCommand(v, false); }
int TraceCommand(Viewer& v) { return ThresholdCommand(v, true); }

int PaletteCommand(Viewer& v) {
  StandardTextScreen(v);
  // A 24-bit image is turned away before the question is asked.
  if (v.is24 == 1) {
    ShowError(v, imaging::kNo24BitSupport);
    return kKeepGoing;
  }
  const char* prompt = " New Color Palette (Red,Green,Blue):";
  std::string answer;
  if (!Ask(v, prompt, 12, "0,0,0", &answer)) return kKeepGoing;
  int r, g, b;
  SplitNumbers(answer, ',', ',', &r, &g, &b);
  // These are offsets and not colours, so negative numbers are allowed; ±255 is enough to drive
  // any component to either end.
  r = std::clamp(r, -255, 255), g = std::clamp(g, -255, 255), b = std::clamp(b, -255, 255);
  v.promptDefaults[prompt] = Format("%d,%d,%d", r, g, b);
  return Run(v, " Changing Color Palette....", [&] { return ChangeColourPalette(v, r, g, b); });
}

int MirrorCommand(Viewer& v) {
  return Plain(v, " Mirroring Image....", [&] { return ApplyByRoute(v, Route::kDirect, Mirror); });
}

int NegativeCommand(Viewer& v) {
  return Plain(v, " Creating Image Negative....",
               [&] { return ApplyByRoute(v, Route::kBrightness, Negative); });
}

int BlurCommand(Viewer& v) {
  StandardTextScreen(v);
  const char* prompt = " Blur Amount (1 to 255):";
  std::string answer;
  if (!Ask(v, prompt, 5, "50", &answer)) return kKeepGoing;
  // Limited instead of refused: an answer of 0 becomes 1, and 300 becomes 255.
  const int amount = std::clamp(ReadNumber(answer), 1, 255);
  v.promptDefaults[prompt] = Format("%d", amount);
  return RunByRoute(v, " Blurring Image....", Route::kBrightness,
                    [=](ImageRecord& im) { return Blur(im, amount); });
}

int SharpenCommand(Viewer& v) {
  StandardTextScreen(v);
  std::string answer;
  if (!Ask(v, " Sharpen Process (1=Gentle, 2=Coarse):", 5, "1", &answer)) return kKeepGoing;
  const int process = ReadNumber(answer);
  if (process != 1 && process != 2) {
    RefuseAnswer(v);
    return kKeepGoing;
  }
  // Both filters have the same signature, so the choice is a plain function pointer and nothing
  // needs capturing.
  return RunByRoute(v, " Sharpening Image....", Route::kBrightness,
                    process == 1 ? SharpenGentle : SharpenCoarse);
}

int PixellizeCommand(Viewer& v) {
  StandardTextScreen(v);
  std::string answer;
  if (!Ask(v, " Pixellation Factor (2 to 63):", 5, "4", &answer)) return kKeepGoing;
  const int factor = ReadNumber(answer);
  // Checks the fixed range alone. Pixellize also refuses a factor larger than the region's width
  // or height, which is known only once the work runs.
  if (factor < 2 || factor > 63) {
    RefuseAnswer(v);
    return kKeepGoing;
  }
  return RunByRoute(v, " Pixellizing Image....", Route::kBrightness,
                    [=](ImageRecord& im) { return Pixellize(im, factor); });
}

int RotateClockwiseCommand(Viewer& v) {
  return Plain(v, " Rotating Image....", [&] { return RotateCurrent(v, true); });
}

int RotateCounterclockwiseCommand(Viewer& v) {
  return Plain(v, " Rotating Image....", [&] { return RotateCurrent(v, false); });
}

}  // namespace iv
