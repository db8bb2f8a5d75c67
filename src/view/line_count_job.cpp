/*
 * Counts a file's lines on a background worker that reads through its own descriptor, while the
 * view goes on with the total marked unknown. The job hangs on st.view.LineCount: non-null means
 * the total is not yet taken over. Worker and view share two atomics, the running count and the
 * result. TakeLineCount moves a finished result into TotalLines and drops the job; dropping it
 * early cancels the count.
 */
#include "view/line_count_job.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/con/background_work.h"
#include "platform/con/console.h"
#include "platform/dos/dos_drives.h"
#include "platform/host/host_fs.h"
#include "ui/messages.h"
#include "ui/row25.h"
#include "view/compressed_view.h"
#include "view/status_line.h"
#include "view/text_block.h"
#include "view/view_count.h"

namespace view {

struct LineCountJob {
  con::BackgroundWork work;
  std::atomic<int64_t> soFar{0};
  std::atomic<int64_t> result{0};
  int fd = -1;
  // The work stops before the descriptor closes, because the count reads through it.
  ~LineCountJob() {
    work.Stop();
    if (fd >= 0) host::CloseFd(fd);
  }
};

namespace {

constexpr const char* kCountingText = " Counting Lines....";
constexpr auto kFirstScreenPoll = std::chrono::microseconds(100);

}  // namespace

bool StartLineCount(const Context& st, const std::string& path, int width, std::string_view eol) {
  StopLineCount(st);
  std::string host;
  int fd = -1;
  if (dos::ToHostPath(path, &host) != 0 || host::OpenFile(host, host::OpenKind::kRead, 0, &fd) != 0) return false;
  auto job = std::make_shared<LineCountJob>();
  job->fd = fd;
  // Short reads are joined until n bytes are in; the file's end leaves *got below n and is still a
  // success.
  const ReadAtFn read = [fd](int64_t at, char* buf, uint32_t n, uint32_t* got) {
    *got = 0;
    if (host::SeekFd(fd, at, 0, nullptr) != 0) return false;
    while (*got < n) {
      uint32_t k = 0;
      if (host::ReadFd(fd, buf + *got, n - *got, &k) != 0) return false;
      if (k == 0) break;
      *got += k;
    }
    return true;
  };
  const bool fast = width == 0 && eol == "\r";
  const int64_t size = st.view.FileSize;
  const int tabs = st.cfg.TabSpaces;
  const bool utf8 = st.view.Utf8;
  const std::string e(eol);
  // The worker gets a plain pointer: a shared_ptr held by it would keep the job alive after
  // StopLineCount lets go.
  LineCountJob* j = job.get();
  j->work.Start([j, read, fast, size, width, tabs, e, utf8](const std::atomic<bool>& stop) {
    const CountProgress progress{&stop, &j->soFar};
    j->result = fast ? FastCrCountFrom(read, progress)
                     : CountLeadingLinesFrom(read, size, width, tabs, e, utf8, progress);
  });
  st.view.LineCount = job;
  st.view.TotalLines = kCountUnknown;
  // The first screen differs for a file of fewer lines than the window: it waits
  // until the window is known to be filled (at once for all but very long lines).
  while (!j->work.Finished() && j->soFar < ViewRows()) std::this_thread::sleep_for(kFirstScreenPoll);
  if (j->work.Finished()) TakeLineCount(st);
  return true;
}

bool LineCountPending(const Context& st) { return st.view.LineCount != nullptr; }

int64_t LinesKnown(const Context& st) {
  return st.view.LineCount ? st.view.LineCount->soFar.load() : int64_t{st.view.TotalLines};
}

bool TakeLineCount(const Context& st) {
  if (!st.view.LineCount) return true;
  if (!st.view.LineCount->work.Finished()) return false;
  // Read before the reset, which can destroy the job.
  int64_t count = st.view.LineCount->result;
  st.view.LineCount.reset();
  if (count < 0) {
    ui::ShowMessage(st.cfg, ui::kMsgPermissionDenied);
    count = 0;
  }
  // The cap stays one below kCountUnknown, so a known total never reads as unknown: 3000000000
  // lines become 2147483646.
  st.view.TotalLines = static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX - 1));
  return true;
}

void NeedLineCount(const Context& st) {
  NeedUnpacked(st);  // a compressed file is counted once it is all there
  if (!st.view.LineCount) return;
  if (!st.view.LineCount->work.Finished()) {
    ui::ShowRow25Text(st.cfg, kCountingText);
    con::Active().Present();
    st.view.LineCount->work.Wait();
    DrawStatusLine(st);
  }
  con::TakeWorkFinished();
  TakeLineCount(st);
}

void StopLineCount(const Context& st) { st.view.LineCount.reset(); }

}  // namespace view
