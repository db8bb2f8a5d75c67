/*
 * Asks how to print, builds the printer data in memory and sends it to a port or a file.
 * PrintImage runs the three stages in turn: AskPrintAnswers, BuildPrintJob and SendPrintJob, and
 * the device or file is opened only once the whole job exists. The picture is normally a grey
 * copy; if memory is short, an 8-bit image is changed in place and restored after the job is
 * built.
 */
#include "iv/print_image.h"

#include <cstdio>

#include "iv/colour_reduce.h"
#include "iv/load_image.h"
#include "iv/process_ops.h"
#include "iv/request.h"
#include "iv/save_image.h"
#include "iv/viewer_screen.h"
#include "platform/dos/dos_files.h"

namespace iv {
namespace {

const char kBrightnessPrompt[] = " Raise Overall Brightness Level (-255 to +255):";
const char kMidrangePrompt[] = " Raise Intermediate Brightness Level? (0=No, 1=Yes):";

// The dialogue; false when an answer ends the command.
bool AskPrintAnswers(Viewer& v, PrintAnswers* a) {
  std::string text = "P";
  if (!AskPrompt(v, " Print To (P=Printer, F=File):", 5, &text)) return false;
  if (text.find_first_of("PpFf") == std::string::npos) {
    RefuseAnswer(v);
    return false;
  }
  // P is looked for first, so an answer holding both letters goes to the printer.
  a->toPrinter = text.find_first_of("Pp") != std::string::npos;

  const imaging::ImageArea region = v.Area();
  // The size offered is that of the current region, not of the whole image.
  char size[32];
  std::snprintf(size, sizeof size, "%dx%d", region.Width(), region.Height());
  text = size;
  if (!AskPrompt(v, " Print Dimensions:", 12, &text)) return false;
  // An answer without a separator ends the command with no message, unlike one that is too small.
  if (!SplitSize(text, &a->width, &a->height)) return false;
  if (a->width <= 10 || a->height <= 10) {
    RefuseAnswer(v, imaging::kDimensionsOutOfRange);
    return false;
  }

  if (!AskKeptPrompt(v, kBrightnessPrompt, 5, "0", &text)) return false;
  a->brightness = ReadNumber(text);
  if (a->brightness < -255 || a->brightness > 255) {
    RefuseAnswer(v);
    return false;
  }
  if (!AskKeptPrompt(v, kMidrangePrompt, 5, "0", &text)) return false;
  const int midrange = ReadNumber(text);
  if (midrange != 0 && midrange != 1) {
    RefuseAnswer(v);
    return false;
  }
  a->midrange = midrange == 1;

  if (!a->toPrinter) {
    text = v.req.basePath + ".prt";
    const bool named = AskPrompt(v, " Output File:", 64, &text);
    // The base path is stored before the answer is checked, so it is updated even when the prompt
    // was left or the answer is empty.
    v.req.basePath = BasePathOf(text);
    if (!named || text.empty()) return false;
    a->file = text;
  }
  return true;
}

// The picture made in the working image itself, for want of memory for a copy.
void PrepareInPlace(Viewer& v, const PrintAnswers& a) {
  // The same steps in the same order as in PreparePrintPicture, so that both ways give the same
  // tones.
  ApplyTable(v.work, GreyTable(v.work));
  if (a.brightness != 0) Brighten(v.work, 1, a.brightness);
  if (a.midrange) Brighten(v.work, 2, 0);
}

// The image as loaded again, without a message of its own: from the backup, else from
// its file.
int RestoreQuietly(Viewer& v) {
  v.cropLeft = v.cropTop = 0;
  if (v.hasBackup && !v.backup.Empty()) {
    // The working image is freed before the copy, which leaves room for it when memory is short.
    // If the copy still fails, the file is loaded again.
    imaging::FreeImage(v.work);
    if (imaging::CopyImage(v.backup, v.work) == 0) return 0;
  }
  return LoadImage(v);
}

}  // namespace

int PreparePrintPicture(Viewer& v, const PrintAnswers& a, imaging::ImageRecord* grey) {
  const imaging::ImageRecord* source = &v.work;
  // Holds the 256-colour version of a 24-bit picture for this call only; source may point to it,
  // so it must outlive the loop below.
  imaging::ImageRecord reduced;
  if (v.is24 == 1) {
    if (int rc = imaging::AllocateImage(reduced, v.planes.red.width, v.planes.red.height)) return rc;
    reduced.area = v.planes.red.area;
    ReduceColours(v.planes, reduced);
    source = &reduced;
  }
  const imaging::ImageArea r = source->area;
  if (int rc = imaging::AllocateImage(*grey, r.Width(), r.Height())) return rc;
  // Borders are inclusive, hence the - 1: a region 320 wide runs from 0 to 319. The copy starts at
  // 0,0 wherever the region lay in the source.
  grey->area = {0, 0, r.Width() - 1, r.Height() - 1};
  const LevelTable t = GreyTable(*source);
  for (int y = 0; y < r.Height(); ++y) {
    const uint8_t* from = source->Row(r.top + y) + r.left;
    uint8_t* to = grey->Row(y);
    // Each pixel is a palette index, and the table turns it into its grey level.
    for (int x = 0; x < r.Width(); ++x) to[x] = t[from[x]];
  }
  if (a.brightness != 0) Brighten(*grey, 1, a.brightness);
  if (a.midrange) Brighten(*grey, 2, 0);
  return 0;
}

int BuildPrintJob(Viewer& v, const PrintAnswers& a, std::vector<uint8_t>* job) {
  imaging::ImageRecord grey;
  int rc = PreparePrintPicture(v, a, &grey);
  // Only an 8-bit image can be worked on in place, as a 24-bit one needs a new image for its
  // reduction. Other errors are returned as they are.
  const bool inPlace = rc == imaging::kInsufficientMemory && v.is24 != 1;
  if (inPlace) PrepareInPlace(v, a), rc = 0;
  if (rc != 0) return rc;
  const Request& q = v.req;
  const PrintLayout layout = LayoutFor(q.ImageDPI, q.ImageSize, q.ImageRow, q.ImageColumn,
                                       q.ImageBorder, q.ImagePrtMode == 0, a.width, a.height);
  rc = AppendRasterJob(inPlace ? v.work : grey, layout, job);
  // Code 12 is the ASCII form feed, which ejects the page; it is added only to a complete job.
  if (rc == 0) job->push_back(12);
  if (inPlace) {
    // v.work was altered, so it is restored even when the job failed. The job's own error takes
    // precedence over one from restoring.
    const int restored = RestoreQuietly(v);
    if (rc == 0) rc = restored;
  }
  return rc;
}

int SendPrintJob(const Viewer& v, const PrintAnswers& a, const std::vector<uint8_t>& job) {
  dos::Handle h = 0;
  if (a.toPrinter) {
    // The port answers as ready when its device can be opened for writing.
    const int port = v.req.ImageLPT >= 0 && v.req.ImageLPT <= 2 ? v.req.ImageLPT : 0;
    const std::string device = "LPT" + std::to_string(port + 1);
    if (dos::Open(device, dos::kWrite, &h) != 0) return imaging::kPrinterNotReady;
  } else if (dos::Create(a.file, 0, &h) != 0) {
    return imaging::kPathNotFound;
  }
  uint32_t done = 0;
  const int rc = dos::Write(h, job.data(), static_cast<uint32_t>(job.size()), &done);
  const int closed = dos::Close(h);
  // The handle is closed before the results are judged, so a failed write does not leave it open.
  // A short write or a failed close counts as an error too, and a file target reports the same
  // code as the printer.
  if (rc != 0 || done != job.size() || closed != 0) return imaging::kPrinterNotReady;
  return 0;
}

int PrintImage(Viewer& v) {
  StandardTextScreen(v);
  PrintAnswers a;
  if (!AskPrintAnswers(v, &a)) return kKeepGoing;
  // The cursor is hidden and the message presented before the work starts, so that the user sees
  // it while the job is built and sent.
  v.console->ShowCursor(false);
  ShowStatusMessage(v, a.toPrinter ? " Printing Image To Printer...." : " Printing Image To File....");
  v.console->Present();
  std::vector<uint8_t> job;
  int rc = BuildPrintJob(v, a, &job);
  if (rc == 0) rc = SendPrintJob(v, a, job);
  if (rc != 0) ShowError(v, rc);
  return kKeepGoing;
}

}  // namespace iv
