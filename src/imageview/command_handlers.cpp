// Codes handled here, once their operations exist: -1 CTRL+A aspect, -2 CTRL+B
// brighten, -3 CTRL+C contrast, -5 CTRL+E exchange, -7 CTRL+G grey-scale, -8 CTRL+H
// histogram, -9 CTRL+I invert, -11 CTRL+K kodalith, -12 CTRL+L palette, -13 CTRL+M
// mirror, -14 CTRL+N negative, -16 CTRL+P print, -18 CTRL+R blur, -19 CTRL+S sharpen,
// -20 CTRL+T trace, -24 CTRL+X pixellize, -350 CTRL+F1 information, -374 and -388
// rotate.
#include "imageview/command_handlers.h"

#include "imageview/histogram_chart.h"
#include "imageview/info_window.h"
#include "imageview/print_image.h"
#include "imageview/process_prompts.h"

namespace iv {
namespace {

struct Entry {
  int code;
  CommandHandler handler;
};

// Filled as the operations arrive; a code missing here is ignored by the loop.
const Entry kEntries[] = {
    {-1, AspectCommand},     {-2, BrightenCommand},  {-3, ContrastCommand},
    {-5, ExchangeCommand},   {-7, GreyScaleCommand}, {-9, InvertCommand},
    {-11, KodalithCommand},  {-12, PaletteCommand},  {-13, MirrorCommand},
    {-14, NegativeCommand},  {-18, BlurCommand},     {-19, SharpenCommand},
    {-20, TraceCommand},     {-24, PixellizeCommand},
    {-8, ShowHistogram},     {-16, PrintImage},      {-350, ShowImageInformation},
    {-374, RotateClockwiseCommand}, {-388, RotateCounterclockwiseCommand},
};

}  // namespace

CommandHandler ProcessingCommand(int code) {
  for (const Entry& e : kEntries)
    if (e.code == code && e.handler) return e.handler;
  return nullptr;
}

}  // namespace iv
