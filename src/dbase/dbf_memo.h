// Memo files beside a table: dBASE III and IV ".dbt" and FoxPro ".fpt". Opened for
// reading only; the record holds a block number that the memo file's text starts at.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dbase/dbf_table.h"

namespace dbase {

// Longest memo text read for one field; a longer one is cut there.
constexpr size_t kMaxMemoBytes = 1 << 20;

// Looks for the memo file of the table at tablePath (same name, extension FPT or DBT,
// any case) when the table has memo fields, and opens it. A missing or unreadable
// memo file only sets table->memo.missing.
void OpenMemoFile(std::string_view tablePath, DbfTable* table);
void CloseMemoFile(DbfTable* table);

// The block number a memo field's bytes hold: 4 binary bytes, or decimal digits
// (blanks and NULs alone: 0).
uint32_t MemoBlock(std::string_view fieldBytes);

struct MemoText {
  bool present = false;  // false: no memo (block 0, no memo file, or a bad block)
  bool binary = false;   // a FoxPro picture or object memo, or a G/P/B field
  std::string bytes;
};
// The memo that starts at a block. A block past the memo file's end gives no memo.
MemoText ReadMemo(const DbfTable& table, uint32_t block);

}  // namespace dbase
