#include "view/compressed_view.h"

#include <algorithm>
#include <unistd.h>

#include <cstdio>

#include "decompress/recompress.h"
#include "decompress/stream.h"
#include "platform/console.h"
#include "platform/dos_drives.h"
#include "platform/dos_error.h"
#include "platform/dos_files.h"
#include "platform/host_fs.h"
#include "platform/leftover_marks.h"
#include "ui/keys.h"
#include "ui/messages.h"
#include "ui/row25.h"
#include "ui/screen.h"
#include "view/status_line.h"
#include "view/view_window.h"

namespace view {

namespace {

constexpr const char* kCopyName = "UNPACKED.$$$";
constexpr const char* kProgressText = " Decompressing File....";
constexpr const char* kDamagedText = " Compressed File Damaged (Shown As Far As Read)";
constexpr const char* kStoppedText = " Decompressing Stopped (Shown As Far As Read)";
constexpr const char* kCompressingText = " Compressing File....";
constexpr const char* kLimitText = " UnpackLimit Reached (Shown As Far As Read)";
constexpr const char* kDiskLowText = " Work Disk Nearly Full (Shown As Far As Read)";
constexpr int kPercentColumn = 26;  // after the longer of the two texts
// The copy's ceiling: UnpackLimit megabytes (this many when the setting is absent
// or not a number above 0), and the work directory's free space less a reserve.
constexpr int64_t kDefaultUnpackLimitMB = 4096;
constexpr int64_t kFreeSpaceReserve = int64_t{64} << 20;

struct Ceiling {
  int64_t bytes;
  bool bySpace;  // the free space set it, not the setting
};

Ceiling CopyCeiling(const Context& st, const std::string& copy) {
  int64_t mb = 0;
  for (char c : st.cfg.UnpackLimit) {
    if (c < '0' || c > '9' || mb > (int64_t{1} << 40)) {
      mb = 0;
      break;
    }
    mb = mb * 10 + (c - '0');
  }
  const int64_t limit = (mb > 0 ? mb : kDefaultUnpackLimitMB) << 20;
  std::string host;
  uint64_t free = 0;
  if (dos::ToHostPath(copy, &host) == 0 && host::FreeBytes(host, &free) == 0) {
    const int64_t room = std::max<int64_t>(static_cast<int64_t>(std::min<uint64_t>(free, INT64_MAX)) - kFreeSpaceReserve, 0);
    if (room < limit) return {room, true};
  }
  return {limit, false};
}

// A name for the new compressed file in the directory of `path`, free at the moment:
// "~Z" and the process number in six hex digits (as the instance directories have
// it), then ".T" and a sequence number, so that a temporary a killed process left
// can be told from one a live process is writing.
std::string TempBeside(const std::string& path) {
  const size_t cut = path.find_last_of("\\:");
  const std::string dir = cut == std::string::npos ? "" : path.substr(0, cut + 1);
  const unsigned pid = static_cast<unsigned>(getpid()) & 0xFFFFFFu;
  for (unsigned i = 0; i < 256; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "~Z%06X.T%02X", pid, i);
    uint8_t attributes = 0;
    if (dos::GetAttributes(dir + name, &attributes) != 0) return dir + name;
  }
  return {};
}

// The percentage after the row-25 text, when it changed.
void ShowPercent(const Context& st, int64_t done, int64_t size, int* shown) {
  const int percent = size > 0 ? static_cast<int>(std::min<int64_t>(done * 100 / size, 100)) : 100;
  if (percent == *shown) return;
  *shown = percent;
  ui::PutTextHidden(std::to_string(percent) + "%", ui::BarRow(), kPercentColumn, st.cfg.HMBarColor);
  con::Active().Present();
}

// The engine's reader and writer on handles of this layer: a failure leaves its
// run-time error number in *error (a short write is a full disk).
unz::Reader HandleReader(dos::Handle h, int* error) {
  return [h, error](char* buf, size_t n) -> int64_t {
    uint32_t got = 0;
    if (const int rc = dos::Read(h, buf, static_cast<uint32_t>(n), &got); rc != 0) {
      *error = dos::RuntimeErrorNumber(rc);
      return -1;
    }
    return got;
  };
}

unz::Writer HandleWriter(dos::Handle h, int* error) {
  return [h, error](const char* buf, size_t n) {
    uint32_t done = 0;
    const int rc = dos::Write(h, buf, static_cast<uint32_t>(n), &done);
    *error = rc != 0 ? dos::RuntimeErrorNumber(rc) : done != n ? 61 : 0;
    return *error == 0;
  };
}

bool EscPressed() {
  con::Key key;
  return con::Active().PollKey(&key) && key.ascii == ui::kKeyEsc;
}

}  // namespace

bool IsCompressedName(const std::string& name) { return unz::FormatOfName(name) != unz::Format::kNone; }

std::string UnpackedCopy(const Context& st) { return st.cfg.WorkDir1 + kCopyName; }

std::string UnpackForView(const Context& st, const std::string& path) {
  const std::string copy = UnpackedCopy(st);
  dos::Handle in = -1;
  if (const int err = dos::Open(path, dos::kRead, &in); err != 0) {
    ui::ShowMessage(st.cfg, dos::RuntimeErrorNumber(err));
    return {};
  }
  int64_t size = 0;
  dos::FileSize(in, &size);
  uint16_t date = 0, time = 0;
  dos::GetFileTime(path, &date, &time);
  const std::string key = path + "|" + std::to_string(size) + "|" + std::to_string(date) + "|" + std::to_string(time);
  uint8_t attributes = 0;
  if (st.view.UnpackedFrom == key && dos::GetAttributes(copy, &attributes) == 0) {
    dos::Close(in);
    return copy;  // the same file again (word wrap reopens it)
  }
  st.view.UnpackedFrom.clear();
  st.view.UnpackedMessage.clear();
  dos::Handle out = -1;
  if (const int err = dos::Create(copy, 0, &out); err != 0) {
    dos::Close(in);
    ui::ShowMessage(st.cfg, dos::RuntimeErrorNumber(err));
    return {};
  }
  ui::ShowRow25Text(st.cfg, kProgressText);
  con::Active().Present();
  int shownPercent = -1, readMessage = 0, writeMessage = 0;
  const Ceiling ceiling = CopyCeiling(st, copy);
  int64_t written = 0;
  bool capped = false;
  const unz::Writer toCopy = HandleWriter(out, &writeMessage);
  // The copy stops at its ceiling, keeping what fits.
  const unz::Writer bounded = [&](const char* buf, size_t n) {
    const int64_t room = ceiling.bytes - written;
    const size_t take = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), room));
    if (take > 0 && !toCopy(buf, take)) return false;
    written += static_cast<int64_t>(take);
    capped = take < n;
    return !capped;
  };
  const unz::Outcome o = unz::Decompress(
      unz::FormatOfName(path), HandleReader(in, &readMessage), bounded,
      [&](int64_t consumed) {
        ShowPercent(st, consumed, size, &shownPercent);
        return !EscPressed();
      });
  dos::Close(in);
  dos::Close(out);
  switch (o.result) {
    case unz::Result::kDone: break;
    case unz::Result::kStopped: st.view.UnpackedMessage = kStoppedText; break;
    case unz::Result::kDamaged:
    case unz::Result::kReadError: st.view.UnpackedMessage = kDamagedText; break;
    case unz::Result::kWriteError:
      if (capped) {
        st.view.UnpackedMessage = ceiling.bySpace ? kDiskLowText : kLimitText;
        break;
      }
      // A copy cut short by a full disk is not left filling it.
      dos::Delete(copy);
      ui::ShowMessage(st.cfg, writeMessage != 0 ? writeMessage : 61);
      return {};
  }
  // A stopped or failed copy is made again next time.
  if (o.result == unz::Result::kDone) st.view.UnpackedFrom = key;
  return copy;
}

void ShowUnpackMessage(const Context& st) {
  if (st.view.UnpackedMessage.empty()) return;
  const std::string text = std::move(st.view.UnpackedMessage);
  st.view.UnpackedMessage.clear();
  ApplyPendingTopShift(st);
  DrawViewWindow(st);
  ui::ShowMessageText(st.cfg, text);
  DrawStatusLine(st);
}

bool CanWriteBack(const Context& st, const std::string& path) {
  // A stopped or damaged stream's copy lacks the rest: written back, it would be lost.
  return unz::CanCompress(unz::FormatOfName(path)) && st.view.UnpackedFrom.starts_with(path + "|");
}

void ForgetUnpacked(const Context& st) { st.view.UnpackedFrom.clear(); }

void DropUnpacked(const Context& st) {
  st.view.UnpackedFrom.clear();
  uint8_t attributes = 0;
  if (dos::GetAttributes(UnpackedCopy(st), &attributes) == 0) dos::Delete(UnpackedCopy(st));
}

int WriteBackCompressed(const Context& st, const std::string& path) {
  const std::string temp = TempBeside(path);
  if (temp.empty()) return dos::RuntimeErrorNumber(dos::kAccessDenied);
  dos::Handle in = -1, out = -1;
  if (const int err = dos::Open(UnpackedCopy(st), dos::kRead, &in); err != 0) return dos::RuntimeErrorNumber(err);
  if (const int err = dos::Create(temp, 0, &out); err != 0) {
    dos::Close(in);
    return dos::RuntimeErrorNumber(err);
  }
  // Marked as this process's while it is written: a later run removes what a kill left.
  dos::LeftoverMark mark;
  mark.Set(temp, "drz");
  int64_t size = 0;
  dos::FileSize(in, &size);
  ui::ShowRow25Text(st.cfg, kCompressingText);
  con::Active().Present();
  int error = 0, shownPercent = -1;
  const unz::Result r = unz::Compress(
      unz::FormatOfName(path), HandleReader(in, &error), HandleWriter(out, &error),
      [&](int64_t consumed) {
        ShowPercent(st, consumed, size, &shownPercent);
        return true;  // once begun it finishes: the file itself is kept until then
      });
  dos::Close(in);
  const int closed = dos::Close(out);
  if (error == 0 && r != unz::Result::kDone) error = dos::RuntimeErrorNumber(dos::kAccessDenied);
  if (error == 0 && closed != 0) error = dos::RuntimeErrorNumber(closed);
  mark.Clear();  // before the rename: a mark left then would name the file itself
  if (error == 0) {
    if (const int err = dos::ReplaceFile(temp, path); err != 0) error = dos::RuntimeErrorNumber(err);
  }
  if (error != 0) dos::Delete(temp);
  return error;
}

}  // namespace view
