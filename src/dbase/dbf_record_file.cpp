/*
 * Turns one record of an open table into a text that can be edited, and such a text back into a
 * record. The text's first line is a marker, and on the way back it alone decides whether the
 * record is appended, rewritten or left alone; the other lines pair a field name with a bracketed
 * value. Both directions start from the table's current record, and the text carries no record
 * number, so the current record must not move between writing the text and reading it back.
 */
#include "dbase/dbf_record_file.h"

#include "dbase/dbf_io.h"
#include "dbase/dbf_text.h"
#include "platform/dos/dos_error.h"

namespace dbase {

namespace {

// Nobody edits a record into megabytes; a file that large is not a record file.
constexpr size_t kMaxRecordFile = 16u << 20;

std::string NameOnly(const DbfField& f) { return TrimRight(f.storedName); }

// Puts the table back as it was before an append that failed half-way.
void UndoAppend(DbfTable* t, int64_t oldSize, const std::string& oldHead,
                const std::string& oldTail) {
  // The caller has already raised the count, so this is the offset of the new record; it must be
  // taken before the count goes down.
  int64_t at = t->RecordOffset(t->recordCount);
  --t->recordCount;
  if (SeekTo(t->handle, 1) == 0) WriteAll(t->handle, oldHead.data(), oldHead.size());
  if (SeekTo(t->handle, at) == 0) WriteAll(t->handle, oldTail.data(), oldTail.size());
  // Putting the old tail back is not enough: if it was 1 byte and a 50-byte record went over it,
  // the other 49 would still lengthen the file.
  if (SeekTo(t->handle, oldSize) == 0) {
    uint32_t done = 0;
    dos::Write(t->handle, "", 0, &done);  // cuts the file back to its old length
  }
}

}  // namespace

std::string RecordFileText(const DbfTable& t, std::string_view record) {
  std::string_view marker = kMarkerAppend;
  // An empty table has no record to rewrite, so it gets the append marker whatever the record
  // holds.
  if (!record.empty() && record[0] == '*' && t.recordCount > 0)
    marker = kMarkerDeleted;
  else if (t.recordCount > 0)
    marker = kMarkerKeep;
  std::string out(marker);
  out += "\r\n\r\n";
  for (size_t i = 0; i < t.fields.size(); ++i) {
    std::string name = t.fields[i].storedName;
    // Pads or cuts to 10 characters, the same length ApplyRecordFileText cuts a name to before it
    // looks for the field.
    name.resize(10, ' ');
    std::string fieldName;  // by number
    int number = int(i) + 1;
    out += name;
    out += ": [";
    out += GetField(t, record, &fieldName, &number);
    out += "]\r\n";
  }
  return out;
}

int WriteRecordFile(const DbfTable& t, std::string_view path) {
  std::string record;
  if (t.recordCount > 0) {
    int err = ReadRecord(t, t.currentRecord, &record);
    if (err > 0) return err;
  } else {
    record.assign(t.recordSize, ' ');
  }
  std::string text = RecordFileText(t, record);
  dos::Handle h = -1;
  int err = dos::Create(path, 0, &h);
  if (err != 0) return dos::RuntimeErrorNumber(err);
  // The handle is closed even after a failed write, and the write's error wins over one from
  // closing.
  int result = WriteAll(h, text.data(), text.size());
  err = dos::Close(h);
  if (result == 0 && err != 0) result = dos::RuntimeErrorNumber(err);
  return result;
}

std::string ApplyRecordFileText(const DbfTable& t, std::string_view text, std::string record,
                                std::string* marker) {
  // An empty record, as an empty table gives, becomes all blanks here; fields the text does not
  // mention keep the bytes they came with.
  record.resize(t.recordSize, ' ');
  marker->clear();
  std::vector<std::string> lines = SplitTextLines(text);
  if (lines.empty()) return record;
  *marker = ControlsToBlanks(lines[0]).substr(0, 5);
  for (size_t i = 1; i < lines.size(); ++i) {
    std::string line = ControlsToBlanks(lines[i]);
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = Trim(line.substr(0, colon)).substr(0, 10);
    // Field numbers count from 1, so 0 means no match yet; with equal names the first field wins.
    int number = 0;
    for (size_t f = 0; f < t.fields.size() && number == 0; ++f)
      if (NameOnly(t.fields[f]) == name) number = int(f) + 1;
    // A memo field's bytes point into the memo file: an edit never moves them.
    if (number == 0 || IsMemoField(t, t.fields[size_t(number) - 1])) continue;
    size_t open = line.find('[');
    if (open == std::string::npos) continue;
    size_t close = line.find(']', open + 1);
    if (close == std::string::npos) continue;
    SetField(t, &record, number, Trim(line.substr(open + 1, close - open - 1)));
  }
  return record;
}

int ReadRecordFile(DbfTable* t, std::string_view path, RecordFileAction* action) {
  if (action) *action = RecordFileAction::kNothing;
  if (!t->IsOpen()) return kDbfNotOpen;
  if (!IsWritableFormat(*t)) return kDbfReadOnlyFormat;
  std::string text;
  int err = ReadWholeFile(path, kMaxRecordFile, &text);
  if (err != 0) return err;
  std::string record;
  if (t->recordCount > 0) {
    err = ReadRecord(*t, t->currentRecord, &record);
    if (err > 0) return err;
  }
  std::string marker;
  record = ApplyRecordFileText(*t, text, std::move(record), &marker);
  // The old deletion flag is dropped, so changing the marker from deleted to keep recalls the
  // record.
  record[0] = ' ';

  if (marker == kMarkerAppend) {
    int64_t oldSize = 0;
    err = dos::FileSize(t->handle, &oldSize);
    if (err != 0) return dos::RuntimeErrorNumber(err);
    // Keep what the new record overwrites (normally the end-of-file byte).
    std::string oldHead(7, '\0'), oldTail(size_t(t->recordSize) + 1, '\0');
    size_t got = 0;
    // These 7 bytes are the date of last update (3) and the record count (4).
    err = SeekTo(t->handle, 1);
    if (err == 0) err = ReadSome(t->handle, oldHead.data(), oldHead.size(), &got);
    if (err != 0) return err;
    err = SeekTo(t->handle, t->RecordOffset(t->recordCount + 1));
    if (err == 0) err = ReadSome(t->handle, oldTail.data(), oldTail.size(), &got);
    if (err != 0) return err;
    oldTail.resize(got);
    uint32_t oldCurrent = t->currentRecord;
    ++t->recordCount;
    t->currentRecord = t->recordCount;
    // The record goes out before the header, so the count on disk grows only once the record is
    // written.
    err = WriteRecord(*t, t->recordCount, record);
    if (err == 0) err = UpdateHeader(t);
    if (err != 0) {
      UndoAppend(t, oldSize, oldHead, oldTail);
      t->currentRecord = oldCurrent;
      return err;
    }
    if (action) *action = RecordFileAction::kAppended;
    return 0;
  }
  if ((marker == kMarkerDeleted || marker == kMarkerKeep) && t->recordCount > 0) {
    if (marker == kMarkerDeleted) record[0] = '*';
    err = WriteRecord(*t, t->currentRecord, record);
    if (err == 0) err = UpdateHeader(t);
    if (err == 0 && action) *action = RecordFileAction::kWritten;
    return err;
  }
  // An unknown marker or an empty text is no error: nothing is written and the action stays
  // kNothing.
  return 0;
}

}  // namespace dbase
