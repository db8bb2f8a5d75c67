/*
 * Passes images to the external viewer through one text file that carries the request out and the
 * reply back. ViewImageFile builds the request from the settings and the chosen file, runs the
 * viewer, then reads the same file again to see whether a reply has replaced the request. For a
 * slide show WriteSlideShowFile has to run first and its count has to be in SlideCount, because
 * ViewImageFile appends that list to the request. The quit action is the one piece of state kept
 * here; the rest comes in through Context.
 */
#include "handoff/image_handoff.h"

#include <cstdlib>
#include <utility>

#include "platform/con/console.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_names.h"
#include "run/path_helpers.h"
#include "run/run_external.h"
#include "ui/messages.h"
#include "ui/row25.h"
#include "ui/screen.h"

namespace handoff {

namespace {

constexpr int kViewerMissing = ui::kMsgViewerNotFound;
// This number and the next double as reply codes: ViewImageFile compares the viewer's code with
// them and shows it unchanged as the message number.
constexpr int kNoVga = ui::kMsgNoVgaAdapter;
constexpr int kViewerInitFailed = ui::kMsgViewerInitFailed;
constexpr int kTransferFileFailed = ui::kMsgTransferFileError;
constexpr int kSlideFileFailed = ui::kMsgSlideShowFileError;
constexpr int kQuitReply = -117;

// The program sets it at start-up to its exit sequence.
std::function<void()>& QuitAction() {
  // Being local to the function, the action is built on first use, so it can be set from any
  // start-up code.
  static std::function<void()> action = [] { std::exit(0); };
  return action;
}

std::string Number(int v) { return std::to_string(v); }

// Size of a file in bytes, -1 when it cannot be found.
int64_t SizeOf(const std::string& path) {
  dos::FindData fd;
  const int rc = dos::FindFirst(path, dos::kAnyFileMask, &fd);
  dos::FindClose(&fd);
  return rc == 0 ? fd.size64 : -1;
}

// Writes every line with CR LF; false when any write failed.
bool WriteLines(dos::Handle h, const std::vector<std::string>& lines) {
  bool ok = true;
  for (const std::string& line : lines) {
    const std::string text = line + "\r\n";
    uint32_t done = 0;
    // A short count is a failure too, since DOS can report success on a full disk with fewer bytes
    // written.
    if (dos::Write(h, text.data(), static_cast<uint32_t>(text.size()), &done) != 0 ||
        done != text.size())
      ok = false;
  }
  return ok;
}

bool ReadWhole(const std::string& path, std::string* out) {
  dos::Handle h = 0;
  if (dos::Open(path, dos::kRead, &h) != 0) return false;
  char buf[4096];
  uint32_t done = 0;
  out->clear();
  while (dos::Read(h, buf, sizeof buf, &done) == 0 && done > 0) out->append(buf, done);
  dos::Close(h);
  return true;
}

// A final line end adds no empty line, but an empty line before it counts: "-117\r\n\r\n" gives
// "-117" and "". ParseImageReply relies on this when it counts lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

int ImageTypeCode(std::string_view fileName) {
  const std::string ext = run::FileExtension(fileName);
  static const char* const kExts[] = {"bif", "gif", "pcx", "tga", "tif"};
  for (int i = 0; i < 5; ++i)
    if (ext == kExts[i]) return i + 1;
  if (ext == "png") return kTypePng;
  if (ext == "jpg" || ext == "jpeg" || ext == "jpe") return kTypeJpeg;
  if (ext == "webp") return kTypeWebp;
  if (ext == "bmp") return kTypeBmp;
  return 0;
}

int ImageTypeCodeOfEntry(std::string_view dosName) {
  const int code = ImageTypeCode(dosName);
  if (code != 0) return code;
  // "photo.webp" is listed as an alias such as "photo~1a.web": today's formats are
  // known by the host name's own extension, in any case.
  std::string host;
  if (dos::ToHostPath(dosName, &host) != 0) return 0;
  const size_t slash = host.rfind('/');
  const std::string base = dos::LowerAscii(slash == std::string::npos ? host : host.substr(slash + 1));
  const size_t dot = base.rfind('.');
  // A leading dot starts a hidden name, not an extension.
  if (dot == std::string::npos || dot == 0) return 0;
  // ImageTypeCode looks after the first dot, so only the last extension is passed on:
  // "my.trip.webp" is tested as "x.webp" and gives 8.
  const int hostCode = ImageTypeCode("x" + base.substr(dot));
  // The five older formats count only when the listed name itself has the extension.
  return hostCode >= kTypePng ? hostCode : 0;
}

std::vector<std::string> ImageRequestLines(const Context& st, int firstLine,
                                           const std::string& fileName) {
  const cfg::Settings& s = st.cfg;
  const bool slides = firstLine < 0;
  // A member counts as lying in WorkDir1 unless it was extracted to the second directory.
  const bool member = st.archive.ArchiveLevel >= 1 && !st.archive.ExtractedToSecond;
  const std::string prefix = member ? s.WorkDir1 : std::string();
  std::vector<std::string> l;
  l.push_back(Number(firstLine));
  l.push_back(slides ? "" : fileName);
  l.push_back(slides ? "" : s.WorkDir + fileName.substr(0, fileName.find('.')));
  for (int v : {int(s.VRam1024), int(s.ImageRestore), int(s.ImageCsrRes), s.ImageLPT - 1,
                int(s.ImageDPI), int(s.ImageSize), int(s.ImageRow), int(s.ImageColumn),
                s.ImagePrtMode - 1, int(s.ImageBorder), int(s.TextColor), int(s.Border),
                int(s.Shadow), int(s.BorderColor), int(s.HMBarColor), int(s.HiLiteColor),
                int(s.LBBorder), int(s.LBBorderColor), int(s.LBTextColor), int(s.HelpBorder),
                int(s.HelpBorderColor), int(s.HelpTextColor), s.MousePointerFg,
                s.MousePointerBg, int(s.MouseSen), s.MouseLBSS / 2})
    l.push_back(Number(v));
  l.push_back(std::to_string(SizeOf(prefix + fileName)));
  l.push_back(prefix);
  for (int v : {int(s.Disable32K), int(s.SlideShowPause), int(s.BeepSound)})
    l.push_back(Number(v));
  l.push_back(std::string(1, static_cast<char>(255)));
  return l;
}

bool ParseImageReply(const std::string& fileText, int* exitCode, std::string* directory) {
  const std::vector<std::string> lines = SplitLines(fileText);
  // A request has at least 35 lines; a reply exactly two.
  if (lines.empty() || lines.size() > 2) return false;
  const std::string& first = lines[0];
  size_t i = first[0] == '-' ? 1 : 0;
  // Stops an empty first line as well as a lone "-". The outputs stay untouched on each false
  // return.
  if (i >= first.size()) return false;
  for (size_t k = i; k < first.size(); ++k)
    if (first[k] < '0' || first[k] > '9') return false;
  *exitCode = std::atoi(first.c_str());
  *directory = lines.size() > 1 ? lines[1] : std::string();
  return true;
}

void SetImageQuitAction(std::function<void()> action) {
  QuitAction() = std::move(action);
}

void ViewImageFile(const Context& st) {
  const cfg::Settings& s = st.cfg;
  const bool slides = st.image.SlideCount > 0;
  const int type = ImageTypeCodeOfEntry(st.file.FileName);
  // In a slide show FileName plays no part in this choice, so its type is not checked.
  if (!slides && type == 0) {
    st.image.ImageResult = 0;
    return;
  }
  const std::string viewer = s.ProgramDir + "droveri.exe";
  const std::string transfer = s.WorkDir2 + "droveri.ini";
  if (SizeOf(viewer) < 0) {
    ui::ShowMessage(s, kViewerMissing);
    st.image.ImageResult = 27;
    return;
  }
  // Set before the transfer file is created, so 1 means only that the hand-off was tried, even if
  // writing fails below.
  st.image.ImageResult = 1;
  con::Console& c = con::Active();
  c.HidePointer();
  const int bar = ui::BarRow();
  ui::ClearRect(bar - 2, 1, bar, ui::ScreenCols(), s.TextColor);
  ui::DrawBox(1, 1, bar - 1, ui::ScreenCols(), s.Border, s.BorderColor);
  ui::ShowRow25Text(s, slides ? " Creating Slide-Show File...." : " Loading Image File....");
  c.ShowPointer();
  c.Present();

  dos::Handle out = 0;
  if (dos::Create(transfer, 0, &out) != 0) {
    ui::ShowMessage(s, kTransferFileFailed);
    return;
  }
  // The sign of the first line tells the viewer the kind of request: 2 is one GIF, -3 a show of
  // three pictures.
  if (!WriteLines(out, ImageRequestLines(st, slides ? -st.image.SlideCount : type, st.file.FileName))) {
    dos::Close(out);
    ui::ShowMessage(s, kTransferFileFailed);
    return;
  }
  if (slides) {
    std::string ssf;
    std::vector<std::string> lines;
    if (ReadWhole(s.WorkDir2 + "ssf", &ssf)) lines = SplitLines(ssf);
    // Keeps the list no longer than the count already sent in the first line.
    if (lines.size() > static_cast<size_t>(st.image.SlideCount)) lines.resize(st.image.SlideCount);
    WriteLines(out, lines);
  }
  // The viewer opens this file by name, so the request has to be complete and closed before it
  // starts.
  dos::Close(out);

  run::RunExternal(s, viewer + " " + transfer, run::kRunModeQuiet, "");

  std::string reply, directory;
  int code = 0;
  // If the viewer never ran, the file still holds the request, whose many lines fail the parse,
  // and WorkDir keeps its value.
  if (!ReadWhole(transfer, &reply) || !ParseImageReply(reply, &code, &directory)) return;
  // Stored before the quit action, which may not return. The directory is where the user last
  // saved or browsed to in the viewer.
  if (!slides) st.cfg.WorkDir = directory;
  if (code == kQuitReply) QuitAction()();
  else if (code == kNoVga || code == kViewerInitFailed) ui::ShowMessage(s, code);
}

int WriteSlideShowFile(const Context& st, const std::vector<std::string>& taggedNames) {
  dos::Handle h = 0;
  if (dos::Create(st.cfg.WorkDir2 + "ssf", 0, &h) != 0) return kSlideFileFailed;
  int count = 0;
  for (const std::string& name : taggedNames) {
    const int code = ImageTypeCodeOfEntry(name);
    if (code < 2) continue;  // BIF files need a size prompt: never in a slide show
    // The code goes in front because an alias can hide the format: "photo~1a.web" for a WebP file
    // is written as "8 photo~1a.web".
    if (!WriteLines(h, {std::to_string(code) + " " + name})) {
      dos::Close(h);
      return kSlideFileFailed;
    }
    ++count;
  }
  dos::Close(h);
  return count;
}

}  // namespace handoff
