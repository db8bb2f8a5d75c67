#include "view/compressed_view.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <unistd.h>

#include <cstdio>

#include "unz/recompress.h"
#include "unz/stream.h"
#include "platform/con/background_work.h"
#include "platform/con/console.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_files.h"
#include "platform/host/host_fs.h"
#include "platform/dos/leftover_marks.h"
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
// The first screen is drawn once this much is unpacked (or all of it).
constexpr int64_t kFirstScreenBytes = 1 << 20;
constexpr auto kFirstScreenPoll = std::chrono::milliseconds(2);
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
    // A write that reports success but takes fewer bytes than given becomes error 61, the code for
    // a full disk.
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

struct UnpackJob {
  con::BackgroundWork work;
  std::string key;
  int64_t size = 0;
  Ceiling ceiling{0, false};
  int inFd = -1, outFd = -1;
  std::atomic<int64_t> consumed{0}, written{0};
  std::atomic<bool> capped{false};
  int writeError = 0;                         // set by the work before it ends
  unz::Result result = unz::Result::kDone;  // the same
  ~UnpackJob() {
    work.Stop();
    if (inFd >= 0) host::CloseFd(inFd);
    if (outFd >= 0) host::CloseFd(outFd);
  }
};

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
  dos::Close(in);
  dos::Close(out);
  // The engine runs beside the input wait on host files of its own: the first
  // screen shows as soon as its bytes are there, the rest is unpacked behind it.
  std::string hostIn, hostCopy;
  auto job = std::make_shared<UnpackJob>();
  job->key = key;
  job->size = size;
  job->ceiling = CopyCeiling(st, copy);
  if (dos::ToHostPath(path, &hostIn) != 0 || dos::ToHostPath(copy, &hostCopy) != 0 ||
      host::OpenFile(hostIn, host::OpenKind::kRead, 0, &job->inFd) != 0 ||
      host::OpenFile(hostCopy, host::OpenKind::kWrite, 0, &job->outFd) != 0) {
    dos::Delete(copy);
    ui::ShowMessage(st.cfg, dos::RuntimeErrorNumber(dos::kAccessDenied));
    return {};
  }
  ui::ShowRow25Text(st.cfg, kProgressText);
  con::Active().Present();
  UnpackJob* j = job.get();
  const unz::Format format = unz::FormatOfName(path);
  j->work.Start([j, format](const std::atomic<bool>& stop) {
    const unz::Reader read = [j](char* buf, size_t n) -> int64_t {
      uint32_t got = 0;
      if (host::ReadFd(j->inFd, buf, static_cast<uint32_t>(n), &got) != 0) return -1;
      return got;
    };
    // The copy stops at its ceiling, keeping what fits.
    const unz::Writer write = [j](const char* buf, size_t n) {
      const int64_t room = j->ceiling.bytes - j->written;
      const size_t take = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), room));
      for (size_t at = 0; at < take;) {
        uint32_t done = 0;
        if (host::WriteFd(j->outFd, buf + at, static_cast<uint32_t>(take - at), &done) != 0 || done == 0) {
          j->writeError = 61;  // a full disk
          return false;
        }
        at += done;
      }
      j->written += static_cast<int64_t>(take);
      j->capped = take < n;
      return !j->capped;
    };
    int lastPercent = -1;
    const unz::Outcome o = unz::Decompress(format, read, write, [&](int64_t consumed) {
      j->consumed = consumed;
      const int percent = j->size > 0 ? static_cast<int>(std::min<int64_t>(consumed * 100 / j->size, 100)) : 100;
      if (percent != lastPercent) {
        lastPercent = percent;
        con::PostWorkNews();
      }
      return !stop;
    });
    j->result = o.result;
  });
  // The first screen waits for its bytes (or the end), as the whole copy once did:
  // with the percentage, and ESC stops.
  int shownPercent = -1;
  while (!j->work.Finished() && j->written < kFirstScreenBytes) {
    ShowPercent(st, j->consumed, size, &shownPercent);
    if (EscPressed()) j->work.Stop();
    else std::this_thread::sleep_for(kFirstScreenPoll);
  }
  st.view.Unpacking = job;
  if (j->work.Finished() && !TakeUnpackResult(st)) return {};
  return copy;
}

bool UnpackPending(const Context& st) { return st.view.Unpacking != nullptr; }

bool TakeUnpackResult(const Context& st) {
  if (!st.view.Unpacking) return true;
  UnpackJob& j = *st.view.Unpacking;
  j.work.Wait();
  std::shared_ptr<UnpackJob> keep = std::move(st.view.Unpacking);
  st.view.Unpacking.reset();
  switch (j.result) {
    case unz::Result::kDone: break;
    case unz::Result::kStopped: st.view.UnpackedMessage = kStoppedText; break;
    case unz::Result::kDamaged:
    case unz::Result::kReadError: st.view.UnpackedMessage = kDamagedText; break;
    case unz::Result::kWriteError:
      if (j.capped) {
        st.view.UnpackedMessage = j.ceiling.bySpace ? kDiskLowText : kLimitText;
        break;
      }
      // A copy cut short by a full disk is not left filling it.
      keep.reset();
      dos::Delete(UnpackedCopy(st));
      ui::ShowMessage(st.cfg, j.writeError != 0 ? j.writeError : 61);
      return false;
  }
  // A stopped or failed copy is made again next time.
  if (j.result == unz::Result::kDone) st.view.UnpackedFrom = j.key;
  return true;
}

void NeedUnpacked(const Context& st) {
  if (!st.view.Unpacking) return;
  UnpackJob& j = *st.view.Unpacking;
  if (!j.work.Finished()) {
    ui::ShowRow25Text(st.cfg, kProgressText);
    int shown = -1;
    while (!j.work.Finished()) {
      ShowPercent(st, j.consumed, j.size, &shown);
      if (EscPressed()) j.work.Stop();
      else std::this_thread::sleep_for(kFirstScreenPoll);
    }
  }
  FinishArrivingView(st);
}

void StopUnpack(const Context& st) {
  if (!st.view.Unpacking) return;
  st.view.Unpacking->work.Stop();
  FinishArrivingView(st);
}

void ShowUnpackProgress(const Context& st) {
  if (!st.view.Unpacking) return;
  if (st.view.Unpacking->work.Finished()) FinishArrivingView(st);
  else DrawUnpackProgress(st);
}

void DrawUnpackProgress(const Context& st) {
  if (!st.view.Unpacking) return;
  ui::ShowRow25Text(st.cfg, kProgressText);
  int shown = -1;
  ShowPercent(st, st.view.Unpacking->consumed, st.view.Unpacking->size, &shown);
}

void ShowUnpackMessage(const Context& st) {
  if (st.view.UnpackedMessage.empty()) return;
  const std::string text = std::move(st.view.UnpackedMessage);
  // A moved-from string has no certain content, so it is cleared to make sure that the message
  // comes only once.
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
