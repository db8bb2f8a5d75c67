#include "view/compressed_view.h"

#include <algorithm>

#include "decompress/stream.h"
#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/dos_files.h"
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

bool EscPressed() {
  con::Key key;
  return con::Active().PollKey(&key) && key.ascii == 27;
}

}  // namespace

bool IsCompressedName(const std::string& name) { return unz::FormatOfName(name) != unz::Format::kNone; }

std::string UnpackForView(const Context& st, const std::string& path) {
  const std::string copy = st.cfg.WorkDir1 + kCopyName;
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
  int shownPercent = -1, writeMessage = 0;
  const unz::Outcome o = unz::Decompress(
      unz::FormatOfName(path),
      [&](char* buf, size_t n) -> int64_t {
        uint32_t got = 0;
        if (dos::Read(in, buf, static_cast<uint32_t>(n), &got) != 0) return -1;
        return got;
      },
      [&](const char* buf, size_t n) {
        uint32_t done = 0;
        const int rc = dos::Write(out, buf, static_cast<uint32_t>(n), &done);
        writeMessage = rc != 0 ? dos::RuntimeErrorNumber(rc) : done != n ? 61 : 0;  // short: disk full
        return writeMessage == 0;
      },
      [&](int64_t consumed) {
        const int percent = size > 0 ? static_cast<int>(std::min<int64_t>(consumed * 100 / size, 100)) : 100;
        if (percent != shownPercent) {
          shownPercent = percent;
          ui::PutTextHidden(std::to_string(percent) + "%", ui::BarRow(), 26, st.cfg.HMBarColor);
          con::Active().Present();
        }
        return !EscPressed();
      });
  dos::Close(in);
  dos::Close(out);
  switch (o.result) {
    case unz::Result::kDone: break;
    case unz::Result::kStopped: st.view.UnpackedMessage = kStoppedText; break;
    case unz::Result::kDamaged:
    case unz::Result::kReadError: st.view.UnpackedMessage = kDamagedText; break;
    case unz::Result::kWriteError: st.view.UnpackedMessage = ui::MessageText(writeMessage); break;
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

}  // namespace view
