// Writes a table as the dBASE tools read it, as JSON, for the corpus checks:
//   dbf_dump HOST_TABLE_PATH [CODE_PAGE]
// Header items, the fields, and per record the deletion flag, each field's value and
// what the view shows of it (both as UTF-8).
#include <cstdio>
#include <string>

#include "dbase/dbf_code_page.h"
#include "dbase/dbf_table.h"
#include "dbase/dbf_value.h"
#include "platform/con/display_code_page.h"
#include "platform/dos/dos_drives.h"
#include "platform/con/text_screen.h"

namespace {

std::string Json(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '"' || c == '\\') {
      // The cast in the next test matters where char is signed: without it the bytes of a
      // multi-byte UTF-8 character would be negative and be escaped as control characters.
      out += '\\';
      out += c;
    } else if (uint8_t(c) < 32) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(uint8_t(c)));
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Turns each byte into the glyph the given display page has for it, so the result has one
// character per byte.
std::string Shown(std::string_view bytes, int page) {
  std::string out;
  for (char c : bytes) con::AppendUtf8(con::DisplayGlyph(page, uint8_t(c)), &out);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s TABLE [CODE_PAGE]\n", argv[0]);
    return 2;
  }
  std::string host = argv[1];
  size_t slash = host.rfind('/');
  std::string dir = slash == std::string::npos ? "." : host.substr(0, slash);
  // A table directly under the root, such as /t.dbf, leaves an empty folder name here. A bare file
  // name uses the current folder.
  if (dir.empty()) dir = "/";
  // The table code takes DOS paths, so the table's own folder is mapped as drive C before the host
  // path is converted.
  dos::SetDriveMap("C=" + dir, dir);
  std::string dosPath;
  if (!dos::FromHostPath(host, &dosPath)) return 2;
  if (argc > 2) dbase::SetForcedCodePage(dbase::ParseCodePage(argv[2]));
  dbase::DbfTable t;
  int rc = dbase::OpenDbf(dosPath, &t);
  if (rc != 0) {
    // A table that can't be opened still gives valid JSON, with exit code 1; code 2 means a wrong
    // call or a path that can't be converted.
    std::printf("{\"error\": %d}\n", rc);
    return 1;
  }
  const int page = dbase::DisplayPageFor(t.codePage);
  std::string out =
      "{\"format\": " + Json(dbase::FormatName(t)) +
      ", \"codePage\": " + Json(dbase::CodePageName(t.codePage)) +
      ", \"displayPage\": " + std::to_string(page) + ", \"memoFile\": " + Json(t.memo.path) +
      ", \"memoMissing\": " + (t.memo.missing ? "true" : "false") +
      ", \"blockSize\": " + std::to_string(t.memo.blockSize) +
      ", \"writable\": " + (dbase::IsWritableFormat(t) ? "true" : "false") + ", \"fields\": [";
  for (size_t i = 0; i < t.fields.size(); ++i) {
    const dbase::DbfField& f = t.fields[i];
    // The separator is made a std::string so that + joins text; two plain literals could not be
    // added.
    out += std::string(i ? ", " : "") +
           "{\"name\": " + Json(dbase::ToUtf8(dbase::DecodeText(f.storedName, t.codePage))) +
           ", \"type\": " + Json(std::string(1, f.type)) +
           ", \"length\": " + std::to_string(f.length) +
           ", \"decimals\": " + std::to_string(f.decimals) + "}";
  }
  out += "], \"records\": [";
  std::string record;
  for (uint32_t n = 1; n <= t.recordCount; ++n) {
    dbase::ReadRecord(t, n, &record);
    // Deleted records are listed too, with both the raw flag and its meaning.
    out += std::string(n > 1 ? ",\n" : "\n") + "{\"flag\": " + Json(std::string(1, record[0])) +
           ", \"deleted\": " + (record[0] == '*' ? "true" : "false");
    std::string values = ", \"values\": [", shown = ", \"shown\": [";
    for (size_t i = 0; i < t.fields.size(); ++i) {
      const dbase::DbfField& f = t.fields[i];
      // Offsets count from 1 with the flag at 1: a field at offset 16 with length 8 is bytes 15 to
      // 22 of the string.
      std::string_view bytes =
          std::string_view(record).substr(size_t(f.offset - 1), size_t(f.length));
      // values and shown grow together, so the same index means the same field in both lists.
      values += std::string(i ? ", " : "") + Json(dbase::ToUtf8(dbase::FieldValue(t, f, bytes)));
      shown += std::string(i ? ", " : "") +
               Json(Shown(dbase::FieldDisplayText(t, f, bytes, page), page));
    }
    out += values + "]" + shown + "]}";
  }
  out += "]}\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  dbase::CloseDbf(&t);
  return 0;
}
