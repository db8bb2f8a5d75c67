#include "dbase/dbf_pack.h"

#include <algorithm>
#include <cstring>

#include "dbase/dbf_io.h"
#include "dbase/dbf_table.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_error.h"

namespace dbase {

namespace {

constexpr size_t kChunkBytes = 1u << 20;

// The safety copy. The pack never writes the old table (it writes a new file and
// puts it in place), so a second name for the old file is a complete backup made in
// no time; where the host cannot give one, the table is copied alongside the pass
// that reads it. A copy that cannot be completed is deleted: half a backup is none.
class Backup {
 public:
  ~Backup() { Drop(); }
  // A file at the backup name is not ours (a killed pack's backup has been removed as
  // a leftover before): it is replaced only when the user says so.
  void Start(std::string_view table, const std::string& path, const DbfProgress& progress) {
    path_ = path;
    if (FileExists(path)) {
      if (!progress.ReplaceOther(path)) {
        kept_ = true;
        return;
      }
      if (dos::Delete(path) != 0) return;  // a read-only file stays
    }
    if (LinkFile(table, path) == 0) {
      linked_ = made_ = true;
      mark_.Set(path, "bak");
      return;
    }
    if (dos::Create(path, 0, &handle_) != 0) handle_ = -1;
    made_ = handle_ >= 0;
    if (made_) mark_.Set(path, "bak");
  }
  bool Made() const { return made_; }
  bool KeptOther() const { return kept_; }
  bool Copying() const { return handle_ >= 0; }
  void Put(const char* data, size_t n) {
    if (handle_ >= 0 && WriteAll(handle_, data, n) != 0) Drop();
  }
  // Closes a copy; false when the backup is not complete.
  bool Finish() {
    if (handle_ >= 0) {
      int err = dos::Close(handle_);
      handle_ = -1;
      if (err != 0) Drop();
    }
    return made_;
  }
  void Drop() {
    if (handle_ >= 0) dos::Close(handle_);
    handle_ = -1;
    if (made_) dos::Delete(path_);
    mark_.Clear();
    made_ = linked_ = false;
  }

 private:
  std::string path_;
  LeftoverMark mark_;  // tells a backup a killed pack left from the user's own
  dos::Handle handle_ = -1;
  bool made_ = false, linked_ = false, kept_ = false;
};

}  // namespace

std::string BackupPath(std::string_view tablePath) {
  size_t slash = tablePath.rfind('\\');
  size_t dot = tablePath.rfind('.');
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash))
    tablePath = tablePath.substr(0, dot);
  return std::string(tablePath) + ".bak";
}

int PackTable(std::string_view tablePath, int packBackup, const DbfProgress& progress) {
  // A pack killed before it finished left its backup and temporaries here.
  RemoveDeadRunLeftovers(tablePath);
  if (packBackup > 0) progress.Status(kCreatingBackupText);
  DbfTable t;
  int err = OpenDbf(tablePath, &t);
  if (err != 0) return err;
  if (t.readOnly) {
    CloseDbf(&t);
    return dos::RuntimeErrorNumber(dos::kAccessDenied);
  }
  if (!IsWritableFormat(t)) {
    CloseDbf(&t);
    return kDbfReadOnlyFormat;
  }
  std::string backupPath = BackupPath(tablePath);
  // A table named *.bak would be its own backup: creating that would empty it.
  std::string q1, q2;
  bool selfBackup = dos::Qualify(tablePath, &q1) != 0 || dos::Qualify(backupPath, &q2) != 0 ||
                    q1 == q2;
  Backup backup;
  if (packBackup > 0 && !selfBackup) backup.Start(tablePath, backupPath, progress);
  // The backup must hold the whole file; when it fails with DBFPackBackup 1 nothing
  // is packed.
  auto backupLost = [&] { return packBackup == 1 && !backup.Made(); };
  if (packBackup > 0 && backupLost()) {
    CloseDbf(&t);
    return backup.KeptOther() ? kDbfBackupNameKept : 61;
  }

  progress.Status(kPackingText);
  ReplacementFile packed;
  err = packed.Begin(tablePath);
  if (err != 0) {
    CloseDbf(&t);
    return err;
  }

  const size_t rs = t.recordSize;
  std::string buffer(std::max(kChunkBytes / rs, size_t(1)) * rs, '\0');
  std::string header(t.headerSize, '\0');
  size_t got = 0;
  err = SeekTo(t.handle, 0);
  if (err == 0) err = ReadSome(t.handle, header.data(), header.size(), &got);
  if (err == 0 && got != header.size()) err = kDbfTruncatedRecord;
  if (err == 0) {
    backup.Put(header.data(), header.size());
    err = WriteAll(packed.Handle(), header.data(), header.size());
  }

  uint32_t kept = 0, done = 0;
  int shownPercent = -1;
  while (err == 0 && done < t.recordCount && !backupLost()) {
    size_t want = std::min<size_t>(buffer.size() / rs, t.recordCount - done) * rs;
    err = ReadSome(t.handle, buffer.data(), want, &got);
    if (err == 0 && got != want) err = kDbfTruncatedRecord;  // the file shrank meanwhile
    if (err != 0) break;
    backup.Put(buffer.data(), got);
    // Live records move down inside the buffer; the deleted ones are overwritten.
    size_t out = 0;
    for (size_t at = 0; at < got; at += rs) {
      if (buffer[at] != '*') {
        if (out != at) std::memmove(&buffer[out], &buffer[at], rs);
        out += rs;
        ++kept;
      }
      ++done;
      int percent = int(uint64_t(done) * 100 / t.recordCount);
      if (percent != shownPercent) {
        shownPercent = percent;
        progress.Percent(kPackPercentColumn, std::to_string(percent) + " %");
      }
    }
    err = WriteAll(packed.Handle(), buffer.data(), out);
  }
  // Whatever followed the records belongs in the backup too.
  while (err == 0 && backup.Copying()) {
    err = ReadSome(t.handle, buffer.data(), buffer.size(), &got);
    if (err != 0 || got == 0) break;
    backup.Put(buffer.data(), got);
  }
  CloseDbf(&t);
  if (err == 0 && backupLost()) err = 61;
  if (err == 0) err = WriteAll(packed.Handle(), "\x1A", 1);
  if (err == 0) {
    int y, m, d;
    TodayDateBytes(&y, &m, &d);
    uint8_t b[7] = {uint8_t(y), uint8_t(m), uint8_t(d), uint8_t(kept), uint8_t(kept >> 8),
                    uint8_t(kept >> 16), uint8_t(kept >> 24)};
    err = SeekTo(packed.Handle(), 1);
    if (err == 0) err = WriteAll(packed.Handle(), b, sizeof b);
  }
  bool backupMade = backup.Finish();
  if (err == 0 && packBackup == 1 && !backupMade) err = 61;
  HeldFile old;
  if (err == 0) {
    old = HoldFile(tablePath);
    err = packed.Commit();
  }
  packed.Abandon();
  backup.Drop();  // the backup only lives while the pack runs
  ReleaseLater(&old);
  return err;
}

}  // namespace dbase
