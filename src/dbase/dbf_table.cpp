/*
 * Checks a table's header once, when the table is opened, and afterwards reaches records by
 * arithmetic on the sizes found there. OpenDbf reads the header bytes, ParseDbfHeader turns them
 * into the DbfTable, and ReadRecord, WriteRecord and UpdateHeader work through the handle kept in
 * it, refusing a table that is not open. GetField and SetField leave the file alone: they cut and
 * patch record bytes the caller holds. WriteRecord does not change recordCount, so a caller that
 * appends raises it and has UpdateHeader store it.
 */
#include "dbase/dbf_table.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "dbase/dbf_code_page.h"
#include "dbase/dbf_io.h"
#include "dbase/dbf_memo.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_names.h"

namespace dbase {

namespace {

// Low byte first: 03 01 00 00 reads as 259. The uint8_t casts keep bytes from 0x80 up from being
// sign-extended where char is signed. The caller makes sure that at + 3 lies inside b.
uint32_t Le32(std::string_view b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
         uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

uint16_t Le16(std::string_view b, size_t at) {
  return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

}  // namespace

// Bit 0x80 marks a memo and bit 0x08 tells the two kinds apart: 0x03 gives kNone, 0x83 kDbase3,
// 0x8B kDbase4. Visual FoxPro's 0x30 also gives kNone, so this value does not rule out memo fields
// there.
MemoKind MemoKindOf(uint8_t version) {
  if (!(version & 0x80)) return MemoKind::kNone;
  return (version & 0x08) ? MemoKind::kDbase4 : MemoKind::kDbase3;
}

namespace {

// ParseDbfHeader copies this into the table's codePage, so a change reaches tables opened later,
// not one already open.
std::atomic<int> gForcedCodePage{0};

bool IsLegacy(const DbfTable& t) { return t.format == DbfFormat::kDbase3; }

}  // namespace

void SetForcedCodePage(int page) { gForcedCodePage = page; }
int ForcedCodePage() { return gForcedCodePage; }

// The exact values must come before the bit test: 0xFB AND 7 is 3 as well, and would otherwise
// pass as dBASE III. *format is set even when the result is false.
bool FormatOf(uint8_t version, DbfFormat* format) {
  switch (version) {
    case 0xFB: *format = DbfFormat::kFoxBase; return true;
    case 0xF5: *format = DbfFormat::kFoxPro; return true;
    case 0x30: case 0x31: case 0x32: *format = DbfFormat::kVisualFoxPro; return true;
    case 0x04: case 0x8C: *format = DbfFormat::kDbase7; return true;
    default:
      *format = DbfFormat::kDbase3;
      return (version & 7) == 3;
  }
}

const char* FormatName(const DbfTable& t) {
  switch (t.format) {
    case DbfFormat::kFoxBase: return "FoxBASE";
    case DbfFormat::kFoxPro: return "FoxPro";
    case DbfFormat::kVisualFoxPro: return "Visual FoxPro";
    case DbfFormat::kDbase7: return "dBASE 7";
    default: return t.memoKind == MemoKind::kDbase4 ? "dBASE IV" : "dBASE III";
  }
}

bool IsMemoField(const DbfTable& t, const DbfField& f) {
  switch (f.type) {
    case 'M': case 'G': case 'P': return true;
    case 'B': return t.format != DbfFormat::kVisualFoxPro;  // there a double
    default: return false;
  }
}

bool IsWritableFormat(const DbfTable& t) {
  if (IsLegacy(t)) return true;
  // Of the Visual FoxPro versions only 0x30 gets as far as the field checks below.
  if (t.format == DbfFormat::kDbase7 || t.version == 0x31 || t.version == 0x32) return false;
  if (t.tableFlags & 1) return false;  // a structural index would go stale
  for (const DbfField& f : t.fields) {
    if (f.flags & (kFieldSystem | kFieldNullable | kFieldBinary)) return false;
    if (!std::strchr("CNFDLM", f.type)) return false;
    if (f.type == 'M' && f.length != 10) return false;  // a binary block number
  }
  return true;
}

// Works on locals and fills *t only after the last check, so a refused header leaves the table's
// items as they were.
int ParseDbfHeader(std::string_view header, int64_t fileSize, DbfTable* t) {
  if (header.size() < 12) return kDbfBadHeaderSize;
  uint8_t version = uint8_t(header[0]);
  DbfFormat format;
  if (!FormatOf(version, &format)) return kDbfNotDbase;
  uint16_t headerSize = Le16(header, 8);
  uint16_t recordSize = Le16(header, 10);
  uint32_t count = Le32(header, 4);
  // The minimum of 33 also keeps the reads of bytes 28 and 29 further down inside the header.
  if (headerSize < 33 || headerSize > fileSize || header.size() < headerSize)
    return kDbfBadHeaderSize;
  if (recordSize == 0 || recordSize > fileSize) return kDbfBadRecordSize;
  int64_t room = fileSize - headerSize;
  // Example with a 97-byte header, 23-byte records and a count of 3: a 160-byte file has room for
  // 63 bytes, 2 whole records and 17 bytes over, so the last record was cut. With 143 bytes
  // nothing is left over, and the count itself is beyond the end.
  int64_t whole = room / recordSize;
  if (int64_t(count) > whole) {
    // One record short with some of its bytes present: the last record was cut off.
    bool cutLast = int64_t(count) == whole + 1 && room % recordSize != 0;
    return cutLast ? kDbfTruncatedRecord : kDbfRecordsBeyondEnd;
  }

  // dBASE 7 has 48-byte descriptors after a 68-byte head; the others 32 after 32. The
  // descriptors end at the header's last byte or at the terminator (a name cannot
  // begin with CR or LF), whichever comes first: Visual FoxPro keeps 263 more bytes
  // after the terminator.
  const bool d7 = format == DbfFormat::kDbase7;
  const size_t start = d7 ? 68 : 32, size = d7 ? 48 : 32;
  const size_t nameBytes = d7 ? 32 : 11, typeAt = d7 ? 32 : 11;
  const size_t lengthAt = d7 ? 33 : 16, decimalsAt = d7 ? 34 : 17;
  // An upper limit, with one byte taken off for the terminator: 97 bytes give (97 - 32 - 1) / 32 =
  // 2 fields. A Visual FoxPro header with 2 fields has 360 bytes and gives 10, so the loop has to
  // stop at the terminator. The comparison with start keeps the unsigned subtraction from
  // wrapping.
  int fieldCount = headerSize > start ? int((headerSize - start - 1) / size) : 0;
  std::vector<DbfField> fields;
  fields.reserve(fieldCount);
  // Position 1 holds the deletion flag. Fields of 12, 2 and 8 bytes land at 2, 14 and 16.
  int offset = 2;
  for (int i = 0; i < fieldCount; ++i) {
    std::string_view d = header.substr(start + size * size_t(i), size);
    if (d[0] == '\r' || d[0] == '\n') break;
    DbfField f;
    std::string_view raw = d.substr(0, nameBytes);
    raw = raw.substr(0, std::min(raw.find('\0'), raw.size()));
    f.storedName = dos::UpperAscii(raw.substr(0, 10));
    f.name = f.storedName;
    f.name.resize(10, ' ');
    f.type = d[typeAt];
    f.length = uint8_t(d[lengthAt]);
    f.decimals = uint8_t(d[decimalsAt]);
    if (!d7) f.flags = uint8_t(d[18]);
    // A text field longer than 255 keeps the high byte of its length in the decimal
    // count, where that fits the record.
    if (f.type == 'C' && f.decimals != 0) {
      // Length byte 44 with decimal count 1 gives 44 + 256 = 300. If that overruns the record,
      // both bytes keep their plain meaning.
      int wide = f.length | f.decimals << 8;
      if (offset - 1 + wide <= recordSize) f.length = wide, f.decimals = 0;
    }
    f.offset = offset;
    // offset - 1 is the number of bytes before the field, so a field may end exactly at the
    // record's end: 15 + 8 = 23 in a 23-byte record. GetField and SetField rely on this limit.
    if (offset - 1 + f.length > recordSize) return kDbfBadFieldTable;
    offset += f.length;
    fields.push_back(std::move(f));
  }

  // Visual FoxPro: after the terminator, 263 bytes naming the table's database.
  std::string database;
  if (format == DbfFormat::kVisualFoxPro) {
    // Counts the fields really read, not fieldCount, which may be larger; the 1 skips the
    // terminator.
    const size_t at = start + size * fields.size() + 1;
    if (at < headerSize) {
      std::string_view link = header.substr(at, std::min<size_t>(263, headerSize - at));
      database = std::string(link.substr(0, std::min(link.find('\0'), link.size())));
    }
  }

  t->version = version;
  t->format = format;
  t->database = std::move(database);
  t->memoKind = MemoKindOf(version);
  t->tableFlags = uint8_t(header[28]);
  t->languageDriver = uint8_t(header[29]);
  t->codePage = ForcedCodePage() ? ForcedCodePage() : CodePageOfDriver(t->languageDriver);
  t->year = uint8_t(header[1]);
  t->month = uint8_t(header[2]);
  t->day = uint8_t(header[3]);
  t->recordCount = count;
  t->headerSize = headerSize;
  t->recordSize = recordSize;
  t->firstRecordPosition = int64_t(headerSize) + 1;
  t->fieldCount = uint16_t(fields.size());
  t->fields = std::move(fields);
  return 0;
}

// Closes whatever t had open first, so a failed open does not bring the previous table back.
int OpenDbf(std::string_view path, DbfTable* t) {
  CloseDbf(t);
  uint8_t attributes = 0;
  int err = dos::GetAttributes(path, &attributes);
  if (err != 0) return dos::RuntimeErrorNumber(err);
  bool readOnly = (attributes & dos::kAttrReadOnly) != 0;
  dos::Handle h = -1;
  err = dos::Open(path, readOnly ? dos::kRead : dos::kReadWrite, &h);
  if (err != 0) return dos::RuntimeErrorNumber(err);

  int result = 0;
  int64_t size = 0;
  std::string header(12, '\0');
  uint32_t got = 0;
  err = dos::FileSize(h, &size);
  if (err == 0) err = dos::Read(h, header.data(), 12, &got);
  if (err != 0) {
    result = dos::RuntimeErrorNumber(err);
  } else if (got < 12) {
    result = kDbfBadHeaderSize;
  } else if (DbfFormat format; !FormatOf(uint8_t(header[0]), &format)) {
    result = kDbfNotDbase;
  } else {
    uint16_t headerSize = Le16(header, 8);
    // Repeated in ParseDbfHeader, but needed here before headerSize - 12 is used as a read length.
    if (headerSize < 33 || headerSize > size) {
      result = kDbfBadHeaderSize;
    } else {
      header.resize(headerSize);
      // Continues where the first read stopped, so nothing in between may move the file position.
      err = dos::Read(h, header.data() + 12, headerSize - 12, &got);
      if (err != 0)
        result = dos::RuntimeErrorNumber(err);
      else if (got != uint32_t(headerSize - 12))
        result = kDbfBadHeaderSize;
      else
        result = ParseDbfHeader(header, size, t);
    }
  }
  if (result != 0) {
    dos::Close(h);
    t->handle = -1;
    return result;
  }
  t->handle = h;
  t->readOnly = readOnly;
  // Set for an empty table too, where ReadRecord(1) then gives kDbfNoSuchRecord.
  t->currentRecord = 1;
  OpenMemoFile(path, t);
  return 0;
}

// Resetting the handle makes a second call skip the file. The field list and sizes stay in t, so
// IsOpen is the test for an open table.
void CloseDbf(DbfTable* t) {
  if (t->handle >= 0) dos::Close(t->handle);
  t->handle = -1;
  CloseMemoFile(t);
}

int ReadRecord(const DbfTable& t, uint32_t n, std::string* bytes) {
  // Done before the checks, so an early return still hands back a full-length blank record.
  bytes->assign(t.recordSize, ' ');
  if (!t.IsOpen()) return kDbfNotOpen;
  if (n < 1 || n > t.recordCount) return kDbfNoSuchRecord;
  int err = SeekTo(t.handle, t.RecordOffset(n));
  if (err != 0) return err;
  uint32_t got = 0;
  err = dos::Read(t.handle, bytes->data(), t.recordSize, &got);
  if (err != 0) return dos::RuntimeErrorNumber(err);
  // The file shrank since it was opened: the missing part stays blank.
  return got == t.recordSize ? 0 : kDbfTruncatedRecord;
}

// Only n below 1 is refused, because an append writes past the old count; the upper limit is the
// caller's to keep.
int WriteRecord(const DbfTable& t, uint32_t n, std::string_view bytes) {
  if (!t.IsOpen()) return kDbfNotOpen;
  if (n < 1) return kDbfNoSuchRecord;
  std::string out(bytes.substr(0, t.recordSize));
  out.resize(t.recordSize, ' ');
  // For an appended record this holds only if recordCount was raised before the call.
  if (n == t.recordCount) out.push_back('\x1A');
  int err = SeekTo(t.handle, t.RecordOffset(n));
  if (err != 0) return err;
  return WriteAll(t.handle, out.data(), uint32_t(out.size()));
}

int UpdateHeader(DbfTable* t) {
  if (!t->IsOpen()) return kDbfNotOpen;
  int y, m, d;
  TodayDateBytes(&y, &m, &d);
  uint32_t c = t->recordCount;
  uint8_t b[7] = {uint8_t(y), uint8_t(m), uint8_t(d), uint8_t(c), uint8_t(c >> 8),
                  uint8_t(c >> 16), uint8_t(c >> 24)};
  // Starts after the version byte; the seven bytes go out in one write, and the table's date items
  // change only once it succeeds.
  int err = SeekTo(t->handle, 1);
  if (err != 0) return err;
  err = WriteAll(t->handle, b, sizeof b);
  if (err != 0) return err;
  t->year = y, t->month = m, t->day = d;
  return 0;
}

// The first match in field order wins: "NAME" also finds an earlier "SURNAME". Names are upper
// case, so lower-case text finds nothing, and empty text matches the first field.
int FindFieldContaining(const DbfTable& t, std::string_view text) {
  for (size_t i = 0; i < t.fields.size(); ++i)
    if (t.fields[i].name.find(text) != std::string::npos) return int(i);
  return -1;
}

std::string GetField(const DbfTable& t, std::string_view record, std::string* name,
                     int* fieldNumber) {
  int index;
  if (!name->empty()) {
    index = FindFieldContaining(t, *name);
    if (index < 0) {
      name->clear();
      return {};
    }
    *fieldNumber = index + 1;
  } else {
    index = *fieldNumber - 1;
    if (index < 0 || index >= int(t.fields.size())) return {};
  }
  const DbfField& f = t.fields[index];
  size_t at = size_t(f.offset - 1);
  // substr throws when its start lies past the end, so a record too short for the field gives
  // blanks instead.
  if (at >= record.size()) return std::string(f.length, ' ');
  std::string text(record.substr(at, f.length));
  text.resize(f.length, ' ');
  return text;
}

void SetField(const DbfTable& t, std::string* record, int fieldNumber, std::string_view text) {
  // Happens before the number check, so an invalid field number still leaves the record at its
  // full size.
  record->resize(t.recordSize, ' ');
  if (fieldNumber < 1 || fieldNumber > int(t.fields.size())) return;
  const DbfField& f = t.fields[fieldNumber - 1];
  std::string value(text.substr(0, f.length));
  value.resize(f.length, ' ');
  // The value has exactly the field's length, so later fields do not shift. Text is left-aligned;
  // a number to be right-aligned must arrive with its leading blanks.
  record->replace(f.offset - 1, f.length, value);
}

void TodayDateBytes(int* year, int* month, int* day) {
  int y = 0, m = 0, d = 0, wd = 0;
  dos::GetDate(&y, &m, &d, &wd);
  *year = y % 100;
  *month = m;
  *day = d;
}

}  // namespace dbase
