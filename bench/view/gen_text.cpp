// Seeded text files for the view benchmarks: lines of 0 to 200 random printable
// characters (codes 32-126), ended by CR LF, LF or CR.
// Usage: gen_text OUT BYTES [SEED] [crlf|lf|cr]      (BYTES may end in K, M or G)
//        gen_text OUT -l LINES [SEED] [crlf|lf|cr]   (exactly LINES lines)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

uint64_t state;
uint64_t Next() {  // splitmix64
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint64_t ParseSize(const char* s) {
  char* end = nullptr;
  uint64_t n = std::strtoull(s, &end, 10);
  switch (*end) {
    case 'K': case 'k': n <<= 10; break;
    case 'M': case 'm': n <<= 20; break;
    case 'G': case 'g': n <<= 30; break;
    default: break;
  }
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: gen_text OUT BYTES|-l LINES [SEED] [crlf|lf|cr]\n");
    return 2;
  }
  int a = 2;
  bool byLines = false;
  if (std::strcmp(argv[a], "-l") == 0) byLines = true, ++a;
  if (a >= argc) return 2;
  const uint64_t limit = ParseSize(argv[a++]);
  state = a < argc ? std::strtoull(argv[a++], nullptr, 10) : 1;
  const std::string style = a < argc ? argv[a] : "crlf";
  const std::string eol = style == "lf" ? "\n" : style == "cr" ? "\r" : "\r\n";
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  std::string buf;
  buf.reserve(1 << 21);
  uint64_t bytes = 0, lines = 0;
  for (;;) {
    const int len = static_cast<int>(Next() % 201);
    if (byLines ? lines >= limit : bytes + len + eol.size() > limit) break;
    for (int i = 0; i < len; ++i) buf.push_back(static_cast<char>(32 + Next() % 95));
    buf += eol;
    bytes += len + eol.size();
    ++lines;
    if (buf.size() >= (1 << 20)) {
      std::fwrite(buf.data(), 1, buf.size(), out);
      buf.clear();
    }
  }
  // Fill a byte budget exactly with one last line of the bytes that are left.
  if (!byLines && bytes < limit) {
    const uint64_t left = limit - bytes;
    if (left >= eol.size()) {
      buf.append(left - eol.size(), 'x');
      buf += eol;
    } else {
      buf.append(left, 'x');
    }
    ++lines;
  }
  std::fwrite(buf.data(), 1, buf.size(), out);
  std::fclose(out);
  std::printf("%llu lines\n", static_cast<unsigned long long>(lines));
  return 0;
}
