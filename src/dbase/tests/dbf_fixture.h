// Small tables built byte by byte for the dBASE tests, and a runner for the Debian
// python3-dbf / python3-dbfread scripts of the interoperability checks.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace dbf_test {

struct FieldSpec {
  std::string name;
  char type;
  int length;
  int decimals = 0;
};

// Header (version, a fixed date, count, sizes, descriptors, 0x0D), the records as given
// (each padded or cut to the record size; the first byte is the deletion flag), 0x1A.
inline std::string TableBytes(const std::vector<FieldSpec>& fields,
                              const std::vector<std::string>& records, uint8_t version = 3) {
  int recordSize = 1;
  for (const FieldSpec& f : fields) recordSize += f.length;
  size_t headerSize = 32 * fields.size() + 33;
  std::string b(headerSize, '\0');
  b[0] = char(version);
  b[1] = 99, b[2] = 12, b[3] = 31;
  uint32_t n = uint32_t(records.size());
  for (int i = 0; i < 4; ++i) b[4 + i] = char(n >> (8 * i));
  b[8] = char(headerSize), b[9] = char(headerSize >> 8);
  b[10] = char(recordSize), b[11] = char(recordSize >> 8);
  for (size_t i = 0; i < fields.size(); ++i) {
    char* d = &b[32 + 32 * i];
    fields[i].name.copy(d, std::min<size_t>(fields[i].name.size(), 11));
    d[11] = fields[i].type;
    d[16] = char(fields[i].length);
    d[17] = char(fields[i].decimals);
  }
  b[headerSize - 1] = '\x0D';
  for (std::string r : records) {
    r.resize(recordSize, ' ');
    b += r;
  }
  b += '\x1A';
  return b;
}

// The three fields most tests use: NAME C(12), STATE C(2), PRICE N(8,2).
inline std::vector<FieldSpec> SalesFields() {
  return {{"NAME", 'C', 12}, {"STATE", 'C', 2}, {"PRICE", 'N', 8, 2}};
}
inline std::string SalesRecord(char flag, std::string name, std::string state, std::string price) {
  name.resize(12, ' ');
  state.resize(2, ' ');
  price.insert(0, 8 - std::min<size_t>(price.size(), 8), ' ');
  return std::string(1, flag) + name + state + price;
}

inline bool HavePythonDbf() {
  static int have = -1;
  if (have < 0)
    have = std::system("/usr/bin/python3 -c 'import dbf, dbfread' >/dev/null 2>&1") == 0;
  return have == 1;
}

// Runs a python3 script (with the host path as sys.argv[1]); gives its standard output.
inline std::string RunPython(const std::string& script, const std::string& arg) {
  std::string path = arg + ".py";
  if (FILE* f = std::fopen(path.c_str(), "w")) {
    std::fputs(script.c_str(), f);
    std::fclose(f);
  }
  std::string cmd = "timeout 60 /usr/bin/python3 '" + path + "' '" + arg + "' 2>&1";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  std::remove(path.c_str());
  return out;
}

// A dbfread script printing every record as "flag|field|field..." (flag "*" or " ").
inline const char* kDumpWithDbfread = R"(import sys, dbfread
t = dbfread.DBF(sys.argv[1], load=True, char_decode_errors='replace')
rows = [(' ', r) for r in t.records] + [('*', r) for r in t.deleted]
for flag, r in rows:
    print(flag + '|' + '|'.join(str(v) for v in r.values()))
print('count', len(t.records), len(t.deleted))
)";

}  // namespace dbf_test
