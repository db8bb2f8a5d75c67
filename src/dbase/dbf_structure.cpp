/*
 * Turns a text description of fields into the bytes of an empty table and puts them in a file.
 * BuildDbfFromStructure reads the text, ParseStructure makes fields of it through FieldOf, and
 * EmptyTableBytes lays out the header. The parse has to succeed first, because its size check is
 * what lets the header and record sizes fit the two-byte slots filled later.
 */
#include "dbase/dbf_structure.h"

#include <algorithm>

#include "dbase/dbf_io.h"
#include "dbase/dbf_text.h"

namespace dbase {

namespace {

constexpr size_t kMaxStructureBytes = 16u << 20;

size_t CountOf(std::string_view s, char c) { return size_t(std::count(s.begin(), s.end(), c)); }

StructureField FieldOf(std::string name, size_t width, const std::string& type) {
  StructureField f;
  f.name = std::move(name);
  std::string code = type.substr(0, 1);
  // Two characters without a point are taken whole so that M4 differs from M. As a result NX
  // matches no code and becomes a C field, while NUM is read by its first letter as N.
  if (type.size() == 2 && type.find('.') == std::string::npos) code = type;
  if (type.size() >= 2 && type[1] == '.') {
    int d = ReadInteger(std::string_view(type).substr(2));
    // The decimals stay below the bracket width: [N.9] is 3 wide, so 9 is cut to 2.
    f.decimals = std::clamp(d, 0, int(std::min<size_t>(width - 1, 255)));
  }
  int w = int(std::min<size_t>(width, 255));
  if (code == "N" || code == "F") {
    f.type = code[0];
    f.length = std::min(w, 20);
  } else if (code == "D") {
    f.type = 'D', f.length = 8;
  } else if (code == "L") {
    f.type = 'L', f.length = 1;
  } else if (code == "M" || code == "M4") {
    f.type = 'M', f.length = 10, f.dbase4Memo = code == "M4";
  } else {
    f.type = 'C', f.length = w;
  }
  return f;
}

}  // namespace

int ParseStructure(std::string_view text, std::vector<StructureField>* fields) {
  fields->clear();
  size_t slots = CountOf(text, '[');
  if (slots != CountOf(text, ']')) return kStructureUnbalanced;
  size_t used = 0;
  for (const std::string& raw : SplitTextLines(text)) {
    if (used >= slots) break;
    // Tabs become blanks here because Trim takes off blanks only; a tab before a name would
    // otherwise count as part of it.
    std::string line = ControlsToBlanks(raw);
    UpperInPlace(&line);
    size_t colon = line.find(':'), open = line.find('['), close = line.find(']');
    if (colon == std::string::npos && open == std::string::npos && close == std::string::npos)
      continue;  // a comment or a blank line
    ++used;
    // Marks out of order: the line takes its slot but gives no field.
    if (colon == std::string::npos || open == std::string::npos || close == std::string::npos ||
        !(colon < open && open < close))
      continue;
    std::string name = Trim(line.substr(0, colon)).substr(0, 10);
    if (name.empty()) return kStructureEmptyName;
    // An empty pair [] counts as width 1, which also keeps the width - 1 in FieldOf from wrapping
    // around.
    size_t width = std::max<size_t>(close - open - 1, 1);
    fields->push_back(FieldOf(std::move(name), width, Trim(line.substr(open + 1, close - open - 1))));
  }
  if (fields->empty()) return kStructureNoFields;
  // Starts at 1 for the deletion mark, the byte in front of the fields of each record.
  size_t recordSize = 1;
  for (const StructureField& f : *fields) recordSize += size_t(f.length);
  if (recordSize > 0xFFFF || 32 * fields->size() + 33 > 0xFFFF) return kStructureTooLarge;
  return 0;
}

std::string EmptyTableBytes(const std::vector<StructureField>& fields) {
  size_t n = fields.size();
  // The head takes 32 bytes, each field 32, and the header terminator and the end-of-file mark one
  // each. Two fields give 98 bytes but a header size of 97, since the end-of-file mark lies
  // outside the header.
  std::string b(32 * n + 34, '\0');
  uint8_t version = 3;
  size_t recordSize = 1;
  for (size_t i = 0; i < n; ++i) {
    const StructureField& f = fields[i];
    char* d = &b[32 + 32 * i];
    std::copy(f.name.begin(), f.name.begin() + std::min<size_t>(f.name.size(), 10), d);
    d[11] = f.type;
    d[16] = char(uint8_t(f.length));
    d[17] = char(uint8_t(f.decimals));
    recordSize += size_t(f.length);
    // With several memo fields the last one decides the version byte.
    if (f.type == 'M') version = f.dbase4Memo ? 0x8B : 0x83;
  }
  int y, m, d;
  TodayDateBytes(&y, &m, &d);
  size_t headerSize = 32 * n + 33;
  b[0] = char(version);
  b[1] = char(y), b[2] = char(m), b[3] = char(d);
  b[8] = char(headerSize & 0xFF), b[9] = char(headerSize >> 8);
  b[10] = char(recordSize & 0xFF), b[11] = char(recordSize >> 8);
  b[32 + 32 * n] = '\x0D';
  b[33 + 32 * n] = '\x1A';
  return b;
}

int BuildDbfFromStructure(std::string_view tablePath, std::string_view structurePath) {
  std::string text;
  int err = ReadWholeFile(structurePath, kMaxStructureBytes, &text);
  if (err != 0) return err;
  std::vector<StructureField> fields;
  err = ParseStructure(text, &fields);
  if (err != 0) return err;
  std::string bytes = EmptyTableBytes(fields);
  ReplacementFile file;
  err = file.Begin(tablePath);
  if (err == 0) err = WriteAll(file.Handle(), bytes.data(), bytes.size());
  if (err == 0) return file.Commit();
  return err;
}

}  // namespace dbase
