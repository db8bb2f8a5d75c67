// Codes handled here, once their operations exist: -1 CTRL+A aspect, -2 CTRL+B
// brighten, -3 CTRL+C contrast, -5 CTRL+E exchange, -7 CTRL+G grey-scale, -8 CTRL+H
// histogram, -9 CTRL+I invert, -11 CTRL+K kodalith, -12 CTRL+L palette, -13 CTRL+M
// mirror, -14 CTRL+N negative, -16 CTRL+P print, -18 CTRL+R blur, -19 CTRL+S sharpen,
// -20 CTRL+T trace, -24 CTRL+X pixellize, -350 CTRL+F1 information, -374 and -388
// rotate.
#include "iv/command_handlers.h"

#include "iv/histogram_chart.h"
#include "iv/info_window.h"
#include "iv/print_image.h"
#include "iv/process_prompts.h"
#include "iv/viewer_keys.h"

namespace iv {
namespace {

struct Entry {
  int code;
  CommandHandler handler;
};

// Filled as the operations arrive; a code missing here is ignored by the loop.
const Entry kEntries[] = {
    {kVkCtrlA, AspectCommand},     {kVkCtrlB, BrightenCommand},  {kVkCtrlC, ContrastCommand},
    {kVkCtrlE, ExchangeCommand},   {kVkCtrlG, GreyScaleCommand}, {kVkCtrlI, InvertCommand},
    {kVkCtrlK, KodalithCommand},   {kVkCtrlL, PaletteCommand},   {kVkCtrlM, MirrorCommand},
    {kVkCtrlN, NegativeCommand},   {kVkCtrlR, BlurCommand},      {kVkCtrlS, SharpenCommand},
    {kVkCtrlT, TraceCommand},      {kVkCtrlX, PixellizeCommand},
    {kVkCtrlH, ShowHistogram},     {kVkCtrlP, PrintImage},       {kVkCtrlF1, ShowImageInformation},
    {kVkCtrlPgDn, RotateClockwiseCommand}, {kVkCtrlPgUp, RotateCounterclockwiseCommand},
};

}  // namespace

CommandHandler ProcessingCommand(int code) {
  for (const Entry& e : kEntries)
    if (e.code == code && e.handler) return e.handler;
  return nullptr;
}

}  // namespace iv
