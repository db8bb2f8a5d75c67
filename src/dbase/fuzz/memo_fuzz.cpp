// Any bytes as the memo file of a table with a memo field (dBASE III and IV ".dbt",
// FoxPro ".fpt"): opening it and reading the memos that the records and the input name
// stay inside the file and the memo size limit.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dbase/dbf_memo.h"
#include "dbase/dbf_table.h"
#include "platform/dos/dos_drives.h"

namespace {

struct Kind {
  uint8_t version;
  const char* table;  // DOS names in the fuzz folder
  const char* memo;
};
constexpr Kind kKinds[] = {{0x83, "T3.DBF", "t3.dbt"}, {0x8B, "T4.DBF", "t4.dbt"}, {0xF5, "TF.DBF", "tf.fpt"}};

void Put16(std::string& s, size_t at, uint32_t v) {
  s[at] = char(v & 0xFF), s[at + 1] = char(v >> 8);
}

// NAME C(5), NOTES M(10); three records whose memo blocks are 1, 2 and 8.
std::string Table(uint8_t version) {
  const size_t header = 32 + 2 * 32 + 1, record = 1 + 5 + 10;
  std::string t(header, '\0');
  t[0] = char(version);
  t[1] = 99, t[2] = 1, t[3] = 1;
  t[4] = 3;
  Put16(t, 8, header);
  Put16(t, 10, record);
  if (version == 0xF5) t[28] = 2;
  const struct { const char* name; char type; int length; } fields[] = {{"NAME", 'C', 5}, {"NOTES", 'M', 10}};
  for (int i = 0; i < 2; ++i) {
    std::string& f = t;
    const size_t at = 32 + 32 * size_t(i);
    for (size_t k = 0; fields[i].name[k]; ++k) f[at + k] = fields[i].name[k];
    f[at + 11] = fields[i].type;
    f[at + 16] = char(fields[i].length);
  }
  t[header - 1] = 0x0D;
  for (const char* block : {"         1", "         2", "         8"}) t += std::string(" ABCDE") + block;
  t += '\x1A';
  return t;
}

const std::string& Folder() {
  static const std::string folder = [] {
    char tmpl[] = "/tmp/drover-memo-fuzz-XXXXXX";
    static const std::string f = mkdtemp(tmpl) ? tmpl : "/tmp";
    if (f != "/tmp") std::atexit([] { std::filesystem::remove_all(f); });
    dos::SetDriveMap("C=" + f, f);
    for (const Kind& k : kKinds) {
      std::ofstream out(f + "/" + k.table, std::ios::binary | std::ios::trunc);
      out << Table(k.version);
    }
    return f;
  }();
  return folder;
}

uint32_t Le32(const uint8_t* b) { return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  const Kind& kind = kKinds[data[0] % 3];
  const std::string& folder = Folder();
  {
    std::ofstream f(folder + "/" + kind.memo, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data + 9), static_cast<std::streamsize>(size - 9));
  }
  dbase::DbfTable t;
  if (dbase::OpenDbf(std::string("C:\\") + kind.table, &t) != 0) std::abort();  // the table is sound
  for (uint32_t block : {1u, 2u, 8u, Le32(data + 1), Le32(data + 5)}) {
    const dbase::MemoText m = dbase::ReadMemo(t, block);
    if (m.bytes.size() > dbase::kMaxMemoBytes) std::abort();
  }
  dbase::CloseDbf(&t);
  return 0;
}
