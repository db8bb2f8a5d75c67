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

// The run-time error of a full disk (" Disk Full"): also a backup that could not be made.
constexpr int kDiskFullNumber = 61;

// The table opened for the pack; 0, or why it cannot be packed (then it is closed).
int OpenForPack(std::string_view tablePath, DbfTable& t) {
  if (const int err = OpenDbf(tablePath, &t); err != 0) return err;
  int refusal = 0;
  if (t.readOnly) refusal = dos::RuntimeErrorNumber(dos::kAccessDenied);
  else if (!IsWritableFormat(t)) refusal = kDbfReadOnlyFormat;
  if (refusal != 0) CloseDbf(&t);
  return refusal;
}

// A table named *.bak would be its own backup: creating that would empty it.
bool IsItsOwnBackup(std::string_view tablePath, const std::string& backupPath) {
  std::string q1, q2;
  return dos::Qualify(tablePath, &q1) != 0 || dos::Qualify(backupPath, &q2) != 0 || q1 == q2;
}

// One pack from reading the old table to the packed one's header.
class PackPass {
 public:
  PackPass(DbfTable& t, Backup& backup, int packBackup, const DbfProgress& progress)
      : t_(t), backup_(backup), packBackup_(packBackup), progress_(progress), rs_(t.recordSize),
        buffer_(std::max(kChunkBytes / rs_, size_t(1)) * rs_, '\0') {}
  // The backup must hold the whole file: when it fails with DBFPackBackup 1 nothing
  // is packed.
  bool BackupLost() const { return packBackup_ == 1 && !backup_.Made(); }
  // Writes the packed table to `out` and closes the old one; 0 or the error.
  int Run(dos::Handle out) {
    int err = CopyHeader(out);
    if (err == 0) err = PackRecords(out);
    if (err == 0) err = CopyTail();
    CloseDbf(&t_);
    if (err == 0 && BackupLost()) err = kDiskFullNumber;
    if (err == 0) err = WriteAll(out, "\x1A", 1);
    if (err == 0) err = DateAndCount(out);
    return err;
  }

 private:
  int CopyHeader(dos::Handle out) {
    std::string header(t_.headerSize, '\0');
    size_t got = 0;
    int err = SeekTo(t_.handle, 0);
    if (err == 0) err = ReadSome(t_.handle, header.data(), header.size(), &got);
    if (err == 0 && got != header.size()) err = kDbfTruncatedRecord;
    if (err != 0) return err;
    backup_.Put(header.data(), header.size());
    return WriteAll(out, header.data(), header.size());
  }

  int PackRecords(dos::Handle out) {
    uint32_t done = 0;
    while (done < t_.recordCount && !BackupLost()) {
      const size_t want = std::min<size_t>(buffer_.size() / rs_, t_.recordCount - done) * rs_;
      size_t got = 0;
      int err = ReadSome(t_.handle, buffer_.data(), want, &got);
      if (err == 0 && got != want) err = kDbfTruncatedRecord;  // the file shrank meanwhile
      if (err != 0) return err;
      backup_.Put(buffer_.data(), got);
      // Live records move down inside the buffer; the deleted ones are overwritten.
      size_t kept = 0;
      for (size_t at = 0; at < got; at += rs_) {
        if (buffer_[at] != '*') {
          if (kept != at) std::memmove(&buffer_[kept], &buffer_[at], rs_);
          kept += rs_;
          ++kept_;
        }
        ShowPercent(++done);
      }
      if (const int werr = WriteAll(out, buffer_.data(), kept); werr != 0) return werr;
    }
    return 0;
  }

  void ShowPercent(uint32_t done) {
    const int percent = int(uint64_t(done) * 100 / t_.recordCount);
    if (percent == shownPercent_) return;
    shownPercent_ = percent;
    progress_.Percent(kPackPercentColumn, std::to_string(percent) + " %");
  }

  // Whatever followed the records belongs in the backup too.
  int CopyTail() {
    while (backup_.Copying()) {
      size_t got = 0;
      const int err = ReadSome(t_.handle, buffer_.data(), buffer_.size(), &got);
      if (err != 0 || got == 0) return err;
      backup_.Put(buffer_.data(), got);
    }
    return 0;
  }

  // The packed table's date of last update and record count.
  int DateAndCount(dos::Handle out) const {
    int y, m, d;
    TodayDateBytes(&y, &m, &d);
    const uint8_t b[7] = {uint8_t(y),         uint8_t(m),          uint8_t(d),         uint8_t(kept_),
                          uint8_t(kept_ >> 8), uint8_t(kept_ >> 16), uint8_t(kept_ >> 24)};
    const int err = SeekTo(out, 1);
    return err != 0 ? err : WriteAll(out, b, sizeof b);
  }

  DbfTable& t_;
  Backup& backup_;
  const int packBackup_;
  const DbfProgress& progress_;
  const size_t rs_;
  std::string buffer_;
  uint32_t kept_ = 0;  // live records written
  int shownPercent_ = -1;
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
  if (const int err = OpenForPack(tablePath, t); err != 0) return err;
  const std::string backupPath = BackupPath(tablePath);
  Backup backup;
  if (packBackup > 0 && !IsItsOwnBackup(tablePath, backupPath)) backup.Start(tablePath, backupPath, progress);
  PackPass pass(t, backup, packBackup, progress);
  if (packBackup > 0 && pass.BackupLost()) {
    CloseDbf(&t);
    return backup.KeptOther() ? kDbfBackupNameKept : kDiskFullNumber;
  }

  progress.Status(kPackingText);
  ReplacementFile packed;
  int err = packed.Begin(tablePath);
  if (err != 0) {
    CloseDbf(&t);
    return err;
  }
  err = pass.Run(packed.Handle());
  const bool backupMade = backup.Finish();
  if (err == 0 && packBackup == 1 && !backupMade) err = kDiskFullNumber;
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
