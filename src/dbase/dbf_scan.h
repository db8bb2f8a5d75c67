// Reads the records of the open table in order through one large buffer, for the
// operations that walk the whole table (pack, print).
#pragma once

#include <string>
#include <string_view>

#include "dbase/dbf_table.h"

namespace dbase {

class DbfRecordScanner {
 public:
  explicit DbfRecordScanner(const DbfTable& table, size_t bufferBytes = 4u << 20);
  // The next record (numbered from 1); false at the end of the table, or when the file
  // ends early or a read fails (Error() then tells which).
  bool Next(std::string_view* record);
  uint32_t Number() const { return number_; }
  int Error() const { return error_; }

 private:
  bool Fill();

  const DbfTable& table_;
  std::string buffer_;
  size_t recordSize_;
  size_t filled_ = 0, pos_ = 0;
  uint32_t number_ = 0;
  uint32_t nextToRead_ = 1;
  int error_ = 0;
};

}  // namespace dbase
