#include "dbase/dbf_print.h"

#include <algorithm>

#include "dbase/dbf_expression.h"
#include "dbase/dbf_io.h"
#include "dbase/dbf_scan.h"
#include "dbase/dbf_text.h"
#include "dbase/dbf_value.h"
#include "platform/dos/dos_error.h"

namespace dbase {

namespace {

constexpr size_t kMaxFormBytes = 64u << 20;

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  std::string head(s.substr(0, prefix.size()));
  UpperInPlace(&head);
  return head == prefix;
}

// Where the report goes: a device directly, a file through a replacement.
class Destination {
 public:
  int Open(std::string_view name) {
    if (IsDevicePath(name)) {
      dos::Handle h = -1;
      int err = dos::Open(name, dos::kWrite, &h);
      if (err != 0) return dos::RuntimeErrorNumber(err);
      device_ = h;
      out_.Attach(h);
      return 0;
    }
    int err = file_.Begin(name);
    if (err == 0) out_.Attach(file_.Handle());
    return err;
  }
  BufferedOutput& Out() { return out_; }
  // Flushes and closes; a report file is put in place only when all went well.
  int Finish() {
    int err = out_.Flush();
    if (device_ >= 0) {
      int closeErr = dos::Close(device_);
      device_ = -1;
      if (err == 0 && closeErr != 0) err = dos::RuntimeErrorNumber(closeErr);
      return err;
    }
    if (err != 0) {
      file_.Abandon();
      return err;
    }
    return file_.Commit();
  }
  // After a failed write: what reached a device stays; a report file is dropped.
  int Fail() {
    int err = out_.Error();
    if (device_ >= 0) dos::Close(device_);
    device_ = -1;
    file_.Abandon();
    return err;
  }

 private:
  dos::Handle device_ = -1;
  ReplacementFile file_;
  BufferedOutput out_;
};

}  // namespace

bool ParsePrintForm(std::string_view text, PrintForm* form) {
  *form = PrintForm{};
  std::vector<std::string> lines = SplitTextLines(text);
  if (lines.empty()) return false;
  for (std::string& line : lines) line = ControlsToBlanks(line);
  size_t first = 0;
  if (StartsWithNoCase(lines[0], "EVALEXP:")) {
    form->hasFilter = true;
    form->filter = Trim(std::string_view(lines[0]).substr(8));
    UpperInPlace(&form->filter);
    first = 1;
  }
  form->body.assign(lines.begin() + first, lines.end());
  return true;
}

std::string FillPlaceholders(const DbfTable& t, std::string_view record, std::string line) {
  size_t pos = 0;
  for (;;) {
    size_t at = line.find('@', pos);
    if (at == std::string::npos) break;
    size_t end = line.find(' ', at + 1);
    if (end == std::string::npos) end = line.size();
    std::string name = line.substr(at + 1, end - at - 1);
    UpperInPlace(&name);
    int index = name.empty() ? -1 : FindFieldContaining(t, name);
    std::string value;
    if (index >= 0) {
      std::string lookup;
      int number = index + 1;
      value = FieldReportText(t, t.fields[size_t(index)], GetField(t, record, &lookup, &number));
      // The text of a binary kind may be shorter than its placeholder: it covers it.
      if (t.format != DbfFormat::kDbase3 && value.size() < end - at) value.resize(end - at, ' ');
    } else {
      value.assign(end - at, ' ');
    }
    if (at + value.size() > line.size()) line.resize(at + value.size(), ' ');
    line.replace(at, value.size(), value);
    // Go on after the value: an "@" inside a field's text is not a placeholder.
    pos = at + std::max<size_t>(value.size(), 1);
  }
  return line;
}

int PrintDbfForm(const DbfTable& t, std::string_view formPath, std::string_view destination,
                 const DbfProgress& progress) {
  progress.Status(kPrintingText);
  std::string text;
  PrintForm form;
  if (ReadWholeFile(formPath, kMaxFormBytes, &text) != 0 || !ParsePrintForm(text, &form))
    return kDbfFormNotFound;
  if (form.hasFilter && !CheckFilterExpression(form.filter)) return kDbfFormExpression;

  Destination dest;
  int err = dest.Open(destination);
  if (err != 0) return err;
  BufferedOutput& out = dest.Out();
  if (form.hasFilter) {
    out.Put("EvalExp: ");
    out.Put(form.filter);
    out.Put("\r\n");
  }

  DbfRecordScanner scanner(t);
  std::string_view record;
  int shownPercent = -1;
  while (scanner.Next(&record)) {
    uint32_t n = scanner.Number();
    if (record[0] != '*') {
      bool print = true;
      if (form.hasFilter) {
        std::string filled = FillFieldReferences(t, record, form.filter);
        UpperInPlace(&filled);
        print = EvaluateExpression(std::move(filled)) != 0;
      }
      if (print) {
        for (const std::string& line : form.body) {
          out.Put(line.find('@') == std::string::npos ? line : FillPlaceholders(t, record, line));
          out.Put("\r\n");
        }
        if (out.Error() != 0) return dest.Fail();
      }
    }
    int percent = int(uint64_t(n) * 100 / t.recordCount);
    // The screen and the keyboard are looked at when the figure changes and every
    // 1024 records, not per record: a million records would otherwise spend their
    // time on the terminal.
    if (percent != shownPercent) {
      shownPercent = percent;
      progress.Percent(kPrintPercentColumn, std::to_string(percent) + " %");
      if (progress.Escape()) break;
    } else if ((n & 1023) == 0 && progress.Escape()) {
      break;
    }
  }
  out.Put("\f\r\n");
  if (out.Error() != 0) return dest.Fail();
  return dest.Finish();
}

}  // namespace dbase
