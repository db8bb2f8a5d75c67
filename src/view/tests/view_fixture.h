// Files for the view tests and a straightforward reference splitter that the view's
// rows are compared with.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "app/tests/shell_fixture.h"
#include "ui/screen.h"
#include "view/text_block.h"
#include "view/view_window.h"

// The lines of a file as a reader sees them: split at `eol` (CR also takes an LF
// after it), a last line without an end kept, TABs expanded.
inline std::vector<std::string> ReferenceLines(const std::string& bytes, char eol, int tabs = 8) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t e = bytes.find(eol, at);
    if (e == std::string::npos) {
      lines.push_back(view::ExpandTabs(bytes.substr(at), tabs));
      break;
    }
    lines.push_back(view::ExpandTabs(bytes.substr(at, e - at), tabs));
    at = e + 1;
    if (eol == '\r' && at < bytes.size() && bytes[at] == '\n') ++at;
  }
  return lines;
}

// Random lines: mostly short, some of several hundred bytes, any byte but the line
// ends (NUL and TAB included); every stretch of 45 lines fits in one block, so that
// a window always can.
inline std::string RandomText(std::mt19937& rng, int lines, const std::string& eol, bool binary) {
  std::vector<std::string> out;
  std::uniform_int_distribution<int> shortLen(0, 110), longLen(200, 900), pick(0, 99);
  for (int i = 0; i < lines; ++i) {
    const int n = pick(rng) < 6 ? longLen(rng) : shortLen(rng);
    std::string line;
    for (int k = 0; k < n; ++k) {
      int c = binary ? static_cast<int>(rng() % 256) : 32 + static_cast<int>(rng() % 95);
      if (c == '\r' || c == '\n') c = 'x';
      if (!binary && pick(rng) == 0) c = '\t';
      line.push_back(static_cast<char>(c));
    }
    out.push_back(line);
  }
  for (size_t i = 0; i + 45 <= out.size(); ++i) {
    size_t sum = 0;
    for (size_t k = i; k < i + 45; ++k) sum += out[k].size() + 2;
    while (sum > 7600) {
      size_t longest = i;
      for (size_t k = i; k < i + 45; ++k)
        if (out[k].size() > out[longest].size()) longest = k;
      sum -= out[longest].size() / 2;
      out[longest].resize(out[longest].size() / 2);
    }
  }
  std::string text;
  for (const std::string& l : out) text += l + eol;
  return text;
}

// A dBASE III table: fields (name, type, length), records with their deletion flag.
inline std::string MakeDbf(const std::vector<std::tuple<std::string, char, int>>& fields,
                    const std::vector<std::string>& records, int headerSize = -1, int count = -1) {
  int recordSize = 1;
  for (const auto& f : fields) recordSize += std::get<2>(f);
  const int header = headerSize >= 0 ? headerSize : 32 * static_cast<int>(fields.size()) + 33;
  const int n = count >= 0 ? count : static_cast<int>(records.size());
  std::string h(32, '\0');
  h[0] = 3;
  h[1] = 124, h[2] = 5, h[3] = 6;
  for (int i = 0; i < 4; ++i) h[4 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
  h[8] = static_cast<char>(header & 0xFF), h[9] = static_cast<char>(header >> 8);
  h[10] = static_cast<char>(recordSize & 0xFF), h[11] = static_cast<char>(recordSize >> 8);
  for (const auto& [name, type, len] : fields) {
    std::string d(32, '\0');
    d.replace(0, name.size(), name);
    d[11] = type;
    d[16] = static_cast<char>(len);
    h += d;
  }
  h += '\r';
  h.resize(static_cast<size_t>(std::max(header, 12)), '\0');
  for (const std::string& r : records) h += r;
  return h + '\x1a';
}

class ViewTest : public ShellTest {
 protected:
  void Open(const std::string& name, const std::string& content) {
    drive.WriteHostFile(name, content);
    st.file.FileName = name;
    view::OpenViewFile(st);
    ASSERT_EQ(st.file.HaveFile, 1);
  }
  // The 22 window rows as drawn.
  std::vector<std::string> Window() {
    view::ApplyPendingTopShift(st);
    view::DrawViewWindow(st);
    std::vector<std::string> rows;
    for (int r = 2; r <= 23; ++r) rows.push_back(console.TextAt(r, 2, 78));
    return rows;
  }
  // The window a reader expects with `bottom` as the last line shown.
  static std::vector<std::string> Expected(const std::vector<std::string>& lines, int64_t bottom,
                                           int horiz = 1) {
    std::vector<std::string> rows;
    for (int64_t n = bottom - 21; n <= bottom; ++n) {
      const std::string line = n >= 1 && n <= static_cast<int64_t>(lines.size()) ? lines[n - 1] : "";
      rows.push_back(ui::PadRight(line.size() >= static_cast<size_t>(horiz) ? line.substr(horiz - 1) : "", 78));
    }
    return rows;
  }
  void Key(int command) { view::NavigateView(st, command); }
  ~ViewTest() override { view::CloseViewFile(st); }
};

constexpr int kDown = -80, kUp = -72, kPgDn = -81, kPgUp = -73, kHome = -71, kEnd = -79;
