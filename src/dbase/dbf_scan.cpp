/*
 * Walks a table's records in order while reading the file in large blocks. Next cuts one record
 * after another from the buffer and calls Fill when it is used up. The views point into that
 * buffer, so one is valid only until a later Next refills it.
 */
#include "dbase/dbf_scan.h"

#include <algorithm>

#include "dbase/dbf_io.h"

namespace dbase {

DbfRecordScanner::DbfRecordScanner(const DbfTable& table, size_t bufferBytes)
    : table_(table), recordSize_(std::max<size_t>(table.recordSize, 1)) {
  size_t records = std::max<size_t>(bufferBytes / recordSize_, 1);
  buffer_.resize(records * recordSize_);
}

bool DbfRecordScanner::Fill() {
  if (!table_.IsOpen()) {
    error_ = kDbfNotOpen;
    return false;
  }
  uint32_t left = table_.recordCount - (nextToRead_ - 1);
  size_t want = std::min<size_t>(buffer_.size() / recordSize_, left) * recordSize_;
  int err = SeekTo(table_.handle, table_.RecordOffset(nextToRead_));
  size_t got = 0;
  if (err == 0) err = ReadSome(table_.handle, buffer_.data(), want, &got);
  if (err != 0) {
    error_ = err;
    return false;
  }
  // A file that shrank since it was opened: use the whole records that came.
  if (got < want) error_ = kDbfTruncatedRecord;
  filled_ = got / recordSize_ * recordSize_;
  pos_ = 0;
  nextToRead_ += uint32_t(filled_ / recordSize_);
  return filled_ > 0;
}

bool DbfRecordScanner::Next(std::string_view* record) {
  if (number_ >= table_.recordCount) return false;
  if (pos_ >= filled_) {
    // Checked only once the buffer is empty, so whole records that came before a short read are
    // still handed out before the scan stops.
    if (error_ != 0 || !Fill()) return false;
  }
  *record = std::string_view(buffer_).substr(pos_, recordSize_);
  pos_ += recordSize_;
  ++number_;
  return true;
}

}  // namespace dbase
