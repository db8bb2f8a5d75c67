// dBASE table files (dBASE III, IV and 7, FoxPro, Visual FoxPro): the layout as read
// and written, the open table, and the record and field access every dBASE tool
// shares. The memo file beside a table is opened for reading only (dbf_memo.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_files.h"

namespace dbase {

// Results besides 0 and the positive run-time error numbers of failed DOS calls.
// The view shows a file that fails to open as ordinary text, so these need no text
// of their own in the message table.
enum DbfStatus : int {
  kDbfNotDbase = -200,          // version byte: (version AND 7) is not 3
  kDbfBadHeaderSize = -201,     // below 33, or larger than the file
  kDbfBadRecordSize = -202,     // 0, or larger than the file
  kDbfRecordsBeyondEnd = -203,  // the record count needs more records than the file holds
  kDbfTruncatedRecord = -204,   // the last record is cut short
  kDbfBadFieldTable = -205,     // a field reaches past the record size
  kDbfNoSuchRecord = -206,      // record number outside 1 .. count (+1 when appending)
  kDbfNotOpen = -207,
  kDbfReadOnlyFormat = -208,    // a format the editing and packing tools cannot write
  kDbfBackupNameKept = -209,    // the user kept their own file at the backup name: no pack
};

// The table formats, from the version byte.
enum class DbfFormat {
  kDbase3,        // (version AND 7) = 3: 0x03, 0x83, 0x8B and their kin
  kFoxBase,       // 0xFB
  kFoxPro,        // 0xF5
  kVisualFoxPro,  // 0x30, 0x31, 0x32
  kDbase7,        // 0x04, 0x8C
};

// The memo file beside a table.
enum class MemoFormat { kNone, kDbt3, kDbt4, kFpt };

enum class MemoKind { kNone, kDbase3, kDbase4 };

struct DbfField {
  std::string name;        // 10 characters, blank-padded, upper case
  std::string storedName;  // the descriptor's name up to its first NUL (at most 10), upper case
  char type = 'C';
  int offset = 2;          // 1-based position inside the record; the first field is at 2
  int length = 0;
  int decimals = 0;
  uint8_t flags = 0;       // Visual FoxPro: 1 system field, 2 may be null, 4 binary
};

constexpr uint8_t kFieldSystem = 1, kFieldNullable = 2, kFieldBinary = 4;

struct MemoFile {
  MemoFormat format = MemoFormat::kNone;
  std::string path;        // DOS path; empty when the table has none
  dos::Handle handle = -1;
  uint32_t blockSize = 0;
  bool missing = false;    // the table has memo fields but no memo file was found
};

// The one open table (the program keeps a single instance while a table is viewed
// or worked on).
struct DbfTable {
  dos::Handle handle = -1;
  bool readOnly = false;
  uint8_t version = 0;
  DbfFormat format = DbfFormat::kDbase3;
  MemoKind memoKind = MemoKind::kNone;
  uint8_t tableFlags = 0;      // byte 28: 1 structural index, 2 memo, 4 database container
  uint8_t languageDriver = 0;  // byte 29
  int codePage = 0;            // the page field text is read in (0: shown as stored)
  std::string database;        // Visual FoxPro: the database container the table belongs to
  MemoFile memo;
  int year = 0, month = 0, day = 0;
  int64_t firstRecordPosition = 0;  // header size + 1
  uint32_t recordCount = 0;
  uint16_t headerSize = 0;
  uint16_t recordSize = 0;
  uint16_t fieldCount = 0;
  std::vector<DbfField> fields;
  uint32_t currentRecord = 1;

  bool IsOpen() const { return handle >= 0; }
  // File offset (0-based) of record n (1-based).
  int64_t RecordOffset(uint32_t n) const {
    return int64_t(headerSize) + int64_t(n - 1) * int64_t(recordSize);
  }
};

MemoKind MemoKindOf(uint8_t version);
// The format of a version byte; false when no format of this program has it.
bool FormatOf(uint8_t version, DbfFormat* format);
// "dBASE III", "dBASE IV", "FoxBASE", "FoxPro", "Visual FoxPro", "dBASE 7".
const char* FormatName(const DbfTable& table);
// Whether the editing and packing tools can write the table without harm: every
// field is text the record file shows (C, N, F, D, L, or a memo block number in
// digits, which an edit leaves alone), in a format they know, with no index that a
// change would leave stale.
bool IsWritableFormat(const DbfTable& table);
// A field whose bytes point into the memo file.
bool IsMemoField(const DbfTable& table, const DbfField& field);
// The code page setting that overrides every table's language driver (0: none).
void SetForcedCodePage(int page);
int ForcedCodePage();

// Fills the table items from a header (at least the bytes the header size names) of
// a file of the given size. Checks everything a damaged file could get wrong, so
// that later reads stay inside the file and inside the record. Does not touch the
// handle or read-only flag.
int ParseDbfHeader(std::string_view header, int64_t fileSize, DbfTable* table);

// Opens the table (read-only when the file has the read-only attribute, else for
// reading and writing) and fills the open table, its memo file included (a missing
// memo file is noted in table->memo, not a failure). On any failure the file is closed
// again, table->handle is -1 and the result is a run-time error number or a
// DbfStatus code.
int OpenDbf(std::string_view path, DbfTable* table);
void CloseDbf(DbfTable* table);

// The record-size bytes of record n. A record outside the table gives blanks and
// kDbfNoSuchRecord; a failed read gives its run-time error number.
int ReadRecord(const DbfTable& table, uint32_t n, std::string* bytes);
// Writes record n (bytes padded with blanks or cut to the record size). When n equals
// the record count the end-of-file byte 0x1A goes directly after it.
int WriteRecord(const DbfTable& table, uint32_t n, std::string_view bytes);
// Today's date into bytes 1-3 and the record count into bytes 4-7; the table's date
// items follow.
int UpdateHeader(DbfTable* table);

// A field's text exactly as stored. With a non-empty *name the field is the first
// whose 10-character name contains that text, and *fieldNumber gets its number; when
// none matches the result is empty and *name is emptied. With an empty *name the
// field is number *fieldNumber (1-based); an invalid number gives the empty text.
std::string GetField(const DbfTable& table, std::string_view record, std::string* name,
                     int* fieldNumber);
// Looks a field up by the contains-rule of GetField: its index (0-based) or -1.
int FindFieldContaining(const DbfTable& table, std::string_view text);
// Puts the text into field number fieldNumber (1-based), cut to the field's length or
// padded with blanks. The record is first brought to the record size.
void SetField(const DbfTable& table, std::string* record, int fieldNumber, std::string_view text);

// Year (last two digits), month and day of the DOS date.
void TodayDateBytes(int* year, int* month, int* day);

}  // namespace dbase
