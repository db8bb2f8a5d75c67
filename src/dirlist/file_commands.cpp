#include "dirlist/file_commands.h"

#include <chrono>

#include "platform/con/console.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_tree.h"
#include "platform/con/text_screen.h"
#include "platform/dos/typed_path.h"
#include "ui/input.h"
#include "ui/line_input.h"
#include "ui/messages.h"
#include "ui/row25.h"
#include "ui/screen.h"

namespace dirlist {

namespace {

constexpr int kPathMessage = 76;  // " Path Not Found"
constexpr int kEscape = ui::kKeyEsc;
constexpr int kEnter = ui::kKeyEnter;
// Row 25 is redrawn (and ESC looked for) at most this often during long work.
constexpr auto kProgressPause = std::chrono::milliseconds(100);
// The longest name a question shows (a longer one keeps its end): the replace
// question with its answers fits the 80 columns.
constexpr size_t kShownNameLength = 32;

std::string Shown(const std::string& hostName) {
  std::string name = con::Utf8ToCp437(hostName);
  if (name.size() > kShownNameLength) name = ".." + name.substr(name.size() - (kShownNameLength - 2));
  return name;
}

std::string Plural(int64_t n, const char* one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); }

std::string Grouped(int64_t n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// One prompt on row 25 for a path; false for ESC. The answer is the DOS path.
bool AskPath(const cfg::Settings& s, const std::string& prompt, std::string& text, std::string* dosPath) {
  for (;;) {
    ui::ShowRow25Text(s, prompt);
    int exitKey = 0, col = static_cast<int>(prompt.size()) + 2;
    ui::EditField(text, 64, 64, ui::kFilterAny, exitKey, ui::BarRow(), col, s.HMBarColor, s.HMBarColor);
    if (exitKey == kEscape) return false;
    if (exitKey != kEnter || text.empty()) continue;
    if (dos::TypedPathToDos(text, dosPath) == 0) return true;
    ui::ShowMessage(s, kPathMessage);
  }
}

// The last name of a typed path ("~/backup/New" gives "New"), to keep its case.
std::string TypedLastName(std::string typed) {
  while (typed.size() > 1 && (typed.back() == '/' || typed.back() == '\\')) typed.pop_back();
  const size_t cut = typed.find_last_of("/\\:");
  return cut == std::string::npos ? typed : typed.substr(cut + 1);
}

// A question whose answer is no unless "y" (or "Y", or a click on its "y") is given.
// Returns the key (or 'y' for the click) in upper case.
int AskKey(const cfg::Settings& s, const std::string& question, int yesColumn) {
  con::Console& console = con::Active();
  ui::ShowRow25Text(s, question);
  // The cursor stands two columns after the "?" of "[y/N]?", as in the other questions.
  console.SetCursor(ui::BarRow(), yesColumn + 6);
  console.SetCursorShape(6, 7);
  console.ShowCursor(true);
  int row = 0, col = 0;
  int answer = ui::WaitKeyOrClick(&row, &col);
  console.ShowCursor(false);
  if (answer == ui::kEventLeft && row == ui::BarRow() && col == yesColumn) answer = 'Y';
  if (answer >= 'a' && answer <= 'z') answer -= 32;
  return answer;
}

// The replace question with its answers for all that follow.
class ReplaceQuestion {
 public:
  explicit ReplaceQuestion(const cfg::Settings& s) : s_(s) {}
  dos::ReplaceAnswer operator()(const std::string& hostName) {
    if (all_) return dos::ReplaceAnswer::kReplace;
    if (none_) return dos::ReplaceAnswer::kSkip;
    const std::string question = " Replace " + Shown(hostName) + " [y/N]?";
    const int answer = AskKey(s_, question + "  (A: Replace All, S: Skip All)",
                              static_cast<int>(question.size()) - 4);
    switch (answer) {
      case 'Y': return dos::ReplaceAnswer::kReplace;
      case 'A':
        all_ = true;
        return dos::ReplaceAnswer::kReplace;
      case 'S':
        none_ = true;
        return dos::ReplaceAnswer::kSkip;
      case kEscape:
      case ui::kEventRight:
        return dos::ReplaceAnswer::kStop;
      default:
        return dos::ReplaceAnswer::kSkip;
    }
  }

 private:
  const cfg::Settings& s_;
  bool all_ = false, none_ = false;
};

// The progress line of long work, drawn now and then; ESC stops the work.
class Progress {
 public:
  Progress(const cfg::Settings& s, const char* verb, int64_t files, int64_t bytes)
      : s_(s), verb_(verb), files_(files), bytes_(bytes) {}
  bool operator()(int64_t files, int64_t bytes, const std::string&) {
    const auto now = std::chrono::steady_clock::now();
    if (drawn_ && now - last_ < kProgressPause) return true;
    ui::ShowRow25Text(s_, ProgressLine(verb_, files, files_, bytes, bytes_, ui::ScreenCols()));
    con::Console& console = con::Active();
    console.Present();
    last_ = now;
    // Keys are looked at from the first pause on: work that ends at once takes none.
    if (!drawn_) {
      drawn_ = true;
      return true;
    }
    con::Key key;
    while (console.PollCommandKey(&key))
      if (key.ascii == kEscape) return false;
    return true;
  }

 private:
  const cfg::Settings& s_;
  const char* verb_;
  int64_t files_, bytes_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point last_;
};

// The outcome of the work, said with the name of the entry it is about.
void Report(const cfg::Settings& s, const dos::TreeResult& r) {
  if (r.intoItself) ui::ShowMessageText(s, " A Folder Cannot Go Into Itself");
  else if (r.stopped) ui::ShowMessageText(s, " Stopped At " + Shown(r.name));
  else if (r.error != 0) ui::ShowMessageText(s, ui::MessageText(dos::RuntimeErrorNumber(r.error)) + " (" + Shown(r.name) + ")");
}

bool Tagged(const std::string& entry) { return entry.size() >= 13 && entry[12] == kTagMark; }

std::string EntryName(const DirListState& list, int position) {
  const std::string& entry = list.entries[static_cast<size_t>(position - 1)];
  if (KindAt(list, position) == EntryKind::kFile) return EntryFileName(entry);
  std::string name = entry;
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

}  // namespace

std::string DeleteFolderQuestion(int64_t files, int64_t folders) {
  return " Delete " + Plural(files, "File") + " In " + Plural(folders, "Folder") + " [y/N]?";
}

std::string ProgressLine(const char* verb, int64_t files, int64_t totalFiles, int64_t bytes, int64_t totalBytes,
                         int width) {
  const int64_t percent = totalBytes > 0 ? bytes * 100 / totalBytes : (totalFiles > 0 ? files * 100 / totalFiles : 100);
  std::string line = std::string(" ") + verb + " " + std::to_string(files) + " Of " + Plural(totalFiles, "File");
  if (totalBytes > 0) line += ", " + Grouped(bytes) + " Of " + Grouped(totalBytes) + " Bytes";
  line += " (" + std::to_string(percent) + "%)";
  const std::string hint = "  ESC To Stop";
  if (line.size() + hint.size() <= static_cast<size_t>(width)) line += hint;
  return line;
}

bool MakeFolder(const cfg::Settings& s, std::string* made) {
  std::string text, dos, hostMade;
  for (;;) {
    if (!AskPath(s, " Folder Name:", text, &dos)) return false;
    const int rc = dos::MakeDir(dos, TypedLastName(text), &hostMade);
    if (rc == 0) break;
    ui::ShowMessage(s, dos::RuntimeErrorNumber(rc));
  }
  // Highlighted only when it is made in the folder the list shows.
  std::string qualified, here;
  made->clear();
  // The list holds its DOS name: an alias for a long one (or one in UTF-8 on disk).
  if (dos::FromHostPath(hostMade, &qualified) && dos::Qualify(".", &here) == 0) {
    const size_t cut = qualified.find_last_of('\\');
    std::string parent = qualified.substr(0, cut);
    if (parent.size() == 2) parent += '\\';  // the root
    if (parent == here) *made = dos::UpperAscii(qualified.substr(cut + 1));
  }
  return true;
}

bool CopyOrMove(const cfg::Settings& s, DirListState& list, bool move, std::string& target) {
  std::vector<std::string> sources;
  for (int i = 1; i <= list.Count; ++i)
    if (KindAt(list, i) == EntryKind::kFile && Tagged(list.entries[static_cast<size_t>(i - 1)]))
      sources.push_back(EntryName(list, i));
  if (sources.empty()) {
    const EntryKind kind = list.Current >= 1 && list.Current <= list.Count ? KindAt(list, list.Current) : EntryKind::kDrive;
    if (kind != EntryKind::kFile && kind != EntryKind::kDirectory) return false;
    sources.push_back(EntryName(list, list.Current));
  }
  std::string text = target, dosTarget;
  if (!AskPath(s, move ? " Move To:" : " Copy To:", text, &dosTarget)) return false;
  target = text;
  int64_t files = 0, bytes = 0;
  for (const std::string& source : sources) {
    dos::TreeCount count;
    if (dos::CountTree(source, &count) == 0) {
      files += count.files;
      bytes += count.bytes;
    }
  }
  ReplaceQuestion replace(s);
  Progress progress(s, move ? "Moving" : "Copying", files, bytes);
  dos::TreeWork work;
  work.typedTargetName = TypedLastName(text);
  work.askReplace = [&replace](const std::string& name) { return replace(name); };
  work.progress = [&progress](int64_t f, int64_t b, const std::string& name) { return progress(f, b, name); };
  const dos::TreeResult r = move ? dos::MoveEntries(sources, dosTarget, work) : dos::CopyEntries(sources, dosTarget, work);
  Report(s, r);
  for (std::string& entry : list.entries)
    if (Tagged(entry)) entry[12] = ' ';
  list.TagCount = 0;
  return true;
}

bool DeleteFolder(const cfg::Settings& s, const DirListState& list) {
  const std::string name = EntryName(list, list.Current);
  dos::TreeCount count;
  if (const int rc = dos::CountTree(name, &count); rc != 0) {
    ui::ShowMessage(s, dos::RuntimeErrorNumber(rc));
    return true;
  }
  if (!count.readOnlyName.empty()) {
    // A read-only file is never removed: nothing goes, and the file is named.
    ui::ShowMessageText(s, ui::MessageText(75) + " (" + Shown(count.readOnlyName) + " Is Read-Only)");
    return true;
  }
  const std::string question = DeleteFolderQuestion(count.files, count.folders);
  if (AskKey(s, question, static_cast<int>(question.size()) - 4) != 'Y') return true;
  Progress progress(s, "Deleting", count.files, 0);
  dos::TreeWork work;
  work.progress = [&progress](int64_t f, int64_t b, const std::string& n) { return progress(f, b, n); };
  Report(s, dos::RemoveTree(name, work));
  return true;
}

}  // namespace dirlist
