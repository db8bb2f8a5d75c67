/*
 * Runs the DOS file calls against a temporary drive and checks both the returned codes and what is
 * then on the host disk. Files are made either through the DOS layer or directly on the host,
 * where the test plays the part of another program. The tests cover handles, error codes,
 * read-only and archive attributes, searches, renames, packed times, printer devices and drive
 * information. Each test sets up its own TempDrive, so none relies on files from another, but
 * within a test the steps build on each other and their order matters.
 */
#include "platform/dos/dos_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <set>

#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_names.h"
#include "support/temp_drive.h"

using testing_support::TempDrive;

namespace {

// Reads in 512-byte pieces until a read fails or returns nothing. A failed open gives a marker
// text, so it cannot pass for an empty file.
std::string ReadAll(const std::string& path) {
  dos::Handle h;
  if (dos::Open(path, dos::kRead, &h) != 0) return "<no open>";
  std::string s;
  char buf[512];
  uint32_t got;
  while (dos::Read(h, buf, sizeof buf, &got) == 0 && got > 0) s.append(buf, got);
  dos::Close(h);
  return s;
}

// Returns the error of Create or, failing that, of Write. It also serves to overwrite an existing
// file, which Create accepts unless the file is read-only.
int WriteNew(const std::string& path, const std::string& text) {
  dos::Handle h;
  if (int e = dos::Create(path, 0, &h)) return e;
  uint32_t done;
  int e = dos::Write(h, text.data(), uint32_t(text.size()), &done);
  dos::Close(h);
  return e;
}

uint8_t Attr(const std::string& path) {
  // Starts from a value that no test expects, so a failed call also shows up in the caller's
  // comparison.
  uint8_t a = 0xFF;
  EXPECT_EQ(dos::GetAttributes(path, &a), 0) << path;
  return a;
}

// Sets an environment variable for one scope.
struct ScopedEnv {
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    // The old value is copied before setenv, which may invalidate the pointer from getenv. had_
    // keeps a variable that was unset apart from one that was empty, so the destructor can restore
    // either state.
    if (had_) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  bool had_;
  std::string old_;
};

}  // namespace

TEST(DosFiles, HandleReadWriteSeekAndTruncate) {
  TempDrive c;
  dos::Handle h;
  ASSERT_EQ(dos::Create("NEW.TXT", 0, &h), 0);
  // Handles 0 to 4 are the standard devices in DOS, so the first one for a file is 5 or higher.
  EXPECT_GE(h, 5);
  EXPECT_TRUE(c.HostExists("new.txt")) << "new names are created in lower case";
  uint32_t done;
  ASSERT_EQ(dos::Write(h, "hello world", 11, &done), 0);
  EXPECT_EQ(done, 11u);
  int64_t pos, size;
  // With the position at 5, the empty write cuts "hello world" down to "hello"; two bytes back
  // from that new end is position 3, which leaves "lo" to read.
  ASSERT_EQ(dos::Seek(h, 5, dos::kSeekSet, &pos), 0);
  ASSERT_EQ(dos::Write(h, "", 0, &done), 0);  // a zero-length write truncates here
  ASSERT_EQ(dos::FileSize(h, &size), 0);
  EXPECT_EQ(size, 5);
  ASSERT_EQ(dos::Seek(h, -2, dos::kSeekEnd, &pos), 0);
  EXPECT_EQ(pos, 3);
  char buf[8];
  ASSERT_EQ(dos::Read(h, buf, sizeof buf, &done), 0);
  EXPECT_EQ(std::string(buf, done), "lo");
  ASSERT_EQ(dos::Read(h, buf, sizeof buf, &done), 0);
  EXPECT_EQ(done, 0u);  // end of file: no error, nothing read
  EXPECT_EQ(dos::Seek(h, -10, dos::kSeekSet, &pos), dos::kInvalidFunction);
  ASSERT_EQ(dos::Close(h), 0);
  EXPECT_EQ(dos::Close(h), dos::kInvalidHandle);
  EXPECT_EQ(dos::Read(h, buf, 1, &done), dos::kInvalidHandle);

  // The access mode belongs to the handle: the file itself is writable, yet a read handle refuses
  // writes and a write handle refuses reads.
  ASSERT_EQ(dos::Open("new.txt", dos::kRead, &h), 0);
  EXPECT_EQ(dos::Write(h, "x", 1, &done), dos::kAccessDenied);
  dos::Close(h);
  ASSERT_EQ(dos::Open("NEW.TXT", dos::kWrite, &h), 0);
  EXPECT_EQ(dos::Read(h, buf, 1, &done), dos::kAccessDenied);
  // Opening for writing neither truncates nor appends, so one byte at position 0 turns "hello"
  // into "Jello".
  ASSERT_EQ(dos::Write(h, "J", 1, &done), 0);
  dos::Close(h);
  EXPECT_EQ(c.ReadHostFile("new.txt"), "Jello");
  EXPECT_EQ(dos::Open("NEW.TXT", dos::OpenMode(3), &h), dos::kInvalidAccess);

  // the handle table has an end, and a full table gives error 4 without leaking
  std::vector<dos::Handle> open;
  // The bound of 1000 ends the loop even if the table never fills; the check of e below would then
  // fail.
  int e;
  while ((e = dos::Open("NEW.TXT", dos::kRead, &h)) == 0 && open.size() < 1000) open.push_back(h);
  EXPECT_EQ(e, dos::kTooManyOpenFiles);
  EXPECT_EQ(dos::RuntimeErrorNumber(e), 67);
  // With the table full, the slot just closed is the only free one, so the next open has to return
  // that same handle.
  ASSERT_EQ(dos::Close(open.back()), 0);
  EXPECT_EQ(dos::Open("NEW.TXT", dos::kRead, &h), 0);
  EXPECT_EQ(h, open.back()) << "a closed handle is used again";
  dos::CloseAll();
}

TEST(DosFiles, ErrorNumbers) {
  TempDrive c('C', "A=/nonexistent-drover-floppy");
  c.MakeHostDir("full/inner");
  c.MakeHostDir("empty");
  c.WriteHostFile("file.txt", "x");
  c.WriteHostFile("other.txt", "y");
  std::string d = testing_support::MakeTempDir();
  // This map replaces the one TempDrive made, so A is named again; D is added for the rename
  // across drives.
  dos::SetDriveMap("C=" + c.Root() + ",A=/nonexistent-drover-floppy,D=" + d, c.Root());
  // Making EMPTY the current directory sets up the "rmdir current" case, and is why the paths
  // below start at the root.
  ASSERT_EQ(dos::ChangeDir("EMPTY"), 0);
  dos::Handle h;
  dos::FindData f;
  // The calls run while the array is being built, from top to bottom, and share the disk.
  // FILE.TXT, for example, must survive the refused rename onto OTHER.TXT to be the source of the
  // rename across drives.
  const struct { const char* what; int dos; int number; int got; } cases[] = {
      {"open missing", 2, 53, dos::Open("\\NONE.TXT", dos::kRead, &h)},
      {"open in missing dir", 3, 76, dos::Open("\\NODIR\\A.TXT", dos::kRead, &h)},
      {"file used as dir", 3, 76, dos::Open("\\FILE.TXT\\A", dos::kRead, &h)},
      {"unmapped drive", 15, 68, dos::Open("E:\\A.TXT", dos::kRead, &h)},
      {"drive not answering", 71, 71, dos::Open("A:\\A.TXT", dos::kRead, &h)},
      {"open a directory", 5, 75, dos::Open("\\FULL", dos::kRead, &h)},
      {"create over a directory", 5, 75, dos::Create("\\FULL", 0, &h)},
      {"create in missing dir", 3, 76, dos::Create("\\NODIR\\A.TXT", 0, &h)},
      {"delete missing", 2, 53, dos::Delete("\\NONE.TXT")},
      {"delete a directory", 5, 75, dos::Delete("\\FULL")},
      {"rename onto existing", 5, 75, dos::Rename("\\FILE.TXT", "\\OTHER.TXT")},
      {"rename missing", 2, 53, dos::Rename("\\NONE.TXT", "\\X.TXT")},
      {"rename across drives", 17, 17, dos::Rename("\\FILE.TXT", "D:\\FILE.TXT")},
      {"mkdir existing", 5, 75, dos::MakeDir("\\FULL")},
      {"mkdir in missing dir", 3, 76, dos::MakeDir("\\NODIR\\X")},
      {"rmdir not empty", 5, 75, dos::RemoveDir("\\FULL")},
      {"rmdir current", 16, 16, dos::RemoveDir("\\EMPTY")},
      {"rmdir missing", 3, 76, dos::RemoveDir("\\NONE")},
      {"chdir missing", 3, 76, dos::ChangeDir("\\NONE")},
      {"find nothing", 18, 18, dos::FindFirst("\\*.ZZZ", 0x27, &f)},
      {"find in missing dir", 3, 76, dos::FindFirst("\\NODIR\\*.*", 0x27, &f)},
      {"attributes of missing", 2, 53, dos::SetAttributes("\\NONE.TXT", 0)},
      {"unusable path", 3, 76, dos::Open("\\A\\\\B", dos::kRead, &h)},
  };
  for (auto k : cases) {
    EXPECT_EQ(k.got, k.dos) << k.what;
    EXPECT_EQ(dos::RuntimeErrorNumber(k.got), k.number) << k.what;
  }
  // a named pipe among the files is refused at once, never waited on
  ASSERT_EQ(mkfifo(c.Host("pipe").c_str(), 0644), 0);
  // Opening a pipe that has no partner would normally block, so a missing check here would hang
  // the test instead of failing it.
  EXPECT_EQ(dos::Open("\\PIPE", dos::kRead, &h), dos::kAccessDenied);
  EXPECT_EQ(dos::Create("\\PIPE", 0, &h), dos::kAccessDenied);
  // The refused renames must have left both the source and the existing target as they were.
  EXPECT_EQ(c.ReadHostFile("other.txt"), "y");
  EXPECT_TRUE(c.HostExists("file.txt"));
  testing_support::RemoveTree(d);
}

// A privileged user can write to a file whose write bits are off, so the refusals cannot be left
// to the host's permission check; the layer has to look at the attribute itself.
TEST(DosFiles, ReadOnlyIsRefusedWhateverThePrivileges) {
  TempDrive c;
  c.WriteHostFile("ro.txt", "keep");
  c.WriteHostFile("src.txt", "src");
  ASSERT_EQ(dos::SetAttributes("RO.TXT", dos::kAttrReadOnly), 0);
  EXPECT_EQ(Attr("RO.TXT") & dos::kAttrReadOnly, dos::kAttrReadOnly);
  struct stat st;
  ASSERT_EQ(stat(c.Host("ro.txt").c_str(), &st), 0);
  // The read-only attribute is stored as the absence of write permission for owner, group and
  // others alike.
  EXPECT_EQ(st.st_mode & 0222, 0u);
  dos::Handle h;
  const struct { const char* what; int got; } cases[] = {
      {"open for writing", dos::Open("RO.TXT", dos::kWrite, &h)},
      {"open for reading and writing", dos::Open("RO.TXT", dos::kReadWrite, &h)},
      {"create over it", dos::Create("RO.TXT", 0, &h)},
      {"delete", dos::Delete("RO.TXT")},
      {"rename over it", dos::Rename("SRC.TXT", "RO.TXT")},
      {"replace it", dos::ReplaceFile("SRC.TXT", "RO.TXT")},
  };
  for (auto k : cases) EXPECT_EQ(k.got, dos::kAccessDenied) << k.what;
  EXPECT_EQ(c.ReadHostFile("ro.txt"), "keep");
  EXPECT_EQ(ReadAll("RO.TXT"), "keep");  // reading is fine

  // a folder without write permission takes no new entries
  c.MakeHostDir("lock");
  c.WriteHostFile("lock/in.txt", "in");
  // Deleting an entry or renaming it out changes the folder as much as adding one does, so all
  // four calls are refused, although IN.TXT itself is not read-only.
  ASSERT_EQ(dos::SetAttributes("LOCK", dos::kAttrDirectory | dos::kAttrReadOnly), 0);
  EXPECT_EQ(dos::Create("LOCK\\NEW.TXT", 0, &h), dos::kAccessDenied);
  EXPECT_EQ(dos::MakeDir("LOCK\\SUB"), dos::kAccessDenied);
  EXPECT_EQ(dos::Delete("LOCK\\IN.TXT"), dos::kAccessDenied);
  EXPECT_EQ(dos::Rename("LOCK\\IN.TXT", "OUT.TXT"), dos::kAccessDenied);
  EXPECT_FALSE(c.HostExists("lock/new.txt"));

  // Clearing the attribute must give write access back, or neither the overwrite nor the delete
  // would succeed.
  ASSERT_EQ(dos::SetAttributes("RO.TXT", 0), 0);
  EXPECT_EQ(WriteNew("RO.TXT", "changed"), 0);
  EXPECT_EQ(dos::Delete("RO.TXT"), 0);

  // created read-only: the handle still writes, the file is read-only afterwards
  ASSERT_EQ(dos::Create("MADE.TXT", dos::kAttrReadOnly, &h), 0);
  uint32_t done;
  EXPECT_EQ(dos::Write(h, "abc", 3, &done), 0);
  dos::Close(h);
  EXPECT_EQ(Attr("MADE.TXT") & dos::kAttrReadOnly, dos::kAttrReadOnly);
  EXPECT_EQ(dos::Delete("MADE.TXT"), dos::kAccessDenied);
}

TEST(DosFiles, ArchiveBitComesBackAfterARewriteOrARenameOver) {
  TempDrive c;
  ASSERT_EQ(WriteNew("A.TXT", "1234"), 0);
  EXPECT_EQ(Attr("A.TXT"), dos::kAttrArchive);
  // A failed ASSERT inside the lambda leaves only the lambda, not the test. The attribute is read
  // back so that each later step is known to start from a cleared archive bit.
  auto clear = [] { ASSERT_EQ(dos::SetAttributes("A.TXT", 0), 0); EXPECT_EQ(Attr("A.TXT"), 0); };

  clear();
  dos::FindData f;
  // A search and GetAttributes must agree that the bit is clear.
  ASSERT_EQ(dos::FindFirst("A.TXT", 0x27, &f), 0);
  EXPECT_EQ(f.attributes, 0);
  EXPECT_EQ(ReadAll("A.TXT"), "1234");  // reading is no change
  EXPECT_EQ(Attr("A.TXT"), 0);
  ASSERT_EQ(dos::SetAttributes("A.TXT", dos::kAttrReadOnly), 0);
  EXPECT_EQ(Attr("A.TXT"), dos::kAttrReadOnly);
  ASSERT_EQ(dos::SetAttributes("A.TXT", 0), 0);

  // another program rewrites it
  c.WriteHostFile("a.txt", "longer text");
  EXPECT_EQ(Attr("A.TXT"), dos::kAttrArchive);

  // the same size written through the layer at once (same clock step)
  clear();
  dos::Handle h;
  uint32_t done;
  ASSERT_EQ(dos::Open("A.TXT", dos::kReadWrite, &h), 0);
  // One byte over the start keeps the size at 11, and the time may not have moved since the bit
  // was cleared, so size and time alone might not reveal this change.
  ASSERT_EQ(dos::Write(h, "L", 1, &done), 0);
  dos::Close(h);
  EXPECT_EQ(Attr("A.TXT"), dos::kAttrArchive);

  // a file of the same size and time renamed over it
  clear();
  c.WriteHostFile("b.tmp", c.ReadHostFile("a.txt"));
  struct stat st;
  ASSERT_EQ(stat(c.Host("a.txt").c_str(), &st), 0);
  // Contents, size and modification second now match the old file; what still differs after the
  // rename is the inode.
  struct utimbuf same = {st.st_atime, st.st_mtime};
  utime(c.Host("b.tmp").c_str(), &same);
  ASSERT_EQ(std::rename(c.Host("b.tmp").c_str(), c.Host("a.txt").c_str()), 0);
  EXPECT_EQ(Attr("A.TXT"), dos::kAttrArchive);

  // setting it clears the record for good
  clear();
  ASSERT_EQ(dos::SetAttributes("A.TXT", dos::kAttrArchive), 0);
  EXPECT_EQ(Attr("A.TXT"), dos::kAttrArchive);
  // hidden and system cannot be set; directories carry no archive bit
  ASSERT_EQ(dos::SetAttributes("A.TXT", dos::kAttrHidden | dos::kAttrSystem), 0);
  // The call leaves out the archive bit, so that bit is cleared, while hidden and system are
  // dropped without an error. The result is 0.
  EXPECT_EQ(Attr("A.TXT"), 0);
  c.MakeHostDir("dir");
  EXPECT_EQ(Attr("DIR"), dos::kAttrDirectory);
}

TEST(DosFiles, ReplaceFileKeepsTheReplacedFilesPermissions) {
  TempDrive c;
  ASSERT_EQ(WriteNew("T.DBF", "old"), 0);
  ASSERT_EQ(WriteNew("NEW.TMP", "new"), 0);
  // The mode is set on the target alone; after the replacement T.DBF must have the contents of
  // NEW.TMP together with this 0640.
  ASSERT_EQ(chmod(c.Host("t.dbf").c_str(), 0640), 0);
  ASSERT_EQ(dos::ReplaceFile("NEW.TMP", "T.DBF"), 0);
  EXPECT_EQ(ReadAll("T.DBF"), "new");
  struct stat st;
  ASSERT_EQ(stat(c.Host("t.dbf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // A read-only target is refused and stays.
  ASSERT_EQ(WriteNew("NEW.TMP", "newer"), 0);
  ASSERT_EQ(dos::SetAttributes("T.DBF", dos::kAttrReadOnly), 0);
  EXPECT_EQ(dos::ReplaceFile("NEW.TMP", "T.DBF"), dos::kAccessDenied);
  EXPECT_EQ(ReadAll("T.DBF"), "new");
}

TEST(DosFiles, FindMasks) {
  TempDrive c;
  c.MakeHostDir("top/sub");
  c.MakeHostDir("top/.git");
  c.WriteHostFile("top/plain.txt", "p");
  c.WriteHostFile("top/ro.txt", "r");
  c.WriteHostFile("top/.hidden", "h");
  c.WriteHostFile("top/notes.doc", "n");
  ASSERT_EQ(dos::SetAttributes("TOP\\RO.TXT", dos::kAttrReadOnly | dos::kAttrArchive), 0);
  ASSERT_EQ(dos::ChangeDir("TOP"), 0);
  // Collects host names rather than DOS names, because entries such as ".hidden" show under an
  // alias chosen by the layer. A set makes the order of the listing irrelevant.
  auto find = [](const char* pattern, uint8_t mask) {
    std::set<std::string> hostNames;
    dos::FindData f;
    for (int e = dos::FindFirst(pattern, mask, &f); e == 0; e = dos::FindNext(&f))
      hostNames.insert(f.hostName);
    return hostNames;
  };
  using S = std::set<std::string>;
  const S files = {"plain.txt", "ro.txt", "notes.doc"};
  // Plain and read-only files match even with mask 0. Names with a leading dot count as hidden and
  // need 0x02, which 0x27, 0x13 and 0x16 all contain; folders need 0x10. So ".git" appears only
  // where both bits are set, and "sub" with 0x10 alone.
  const struct { const char* pattern; uint8_t mask; S expected; } cases[] = {
      {"*.*", 0x00, files},
      {"*.*", 0x01, files},
      {"*.*", 0x27, {"plain.txt", "ro.txt", "notes.doc", ".hidden"}},
      {"*.*", 0x10, {"plain.txt", "ro.txt", "notes.doc", ".", "..", "sub"}},
      {"*.*", 0x13, {"plain.txt", "ro.txt", "notes.doc", ".hidden", ".", "..", "sub", ".git"}},
      {"*.*", 0x16, {"plain.txt", "ro.txt", "notes.doc", ".hidden", ".", "..", "sub", ".git"}},
      {"*.*", 0x08, {}},
      {"*.TXT", 0x27, {"plain.txt", "ro.txt"}},
      {"?LAIN.*", 0x27, {"plain.txt"}},
      {"PLAIN.TXT", 0x00, {"plain.txt"}},
      {"C:\\TOP\\SUB\\..\\NOTES.DOC", 0x00, {"notes.doc"}},
      {"SUB", 0x00, {}},
      {"SUB", 0x10, {"sub"}},
      {"\\*.*", 0x10, {"top"}},  // the root has no "." or ".."
  };
  // The mask is cast to int because a uint8_t would be printed as a character.
  for (auto& k : cases) EXPECT_EQ(find(k.pattern, k.mask), k.expected) << k.pattern << " " << int(k.mask);

  dos::FindData f;
  ASSERT_EQ(dos::FindFirst("RO.TXT", 0x27, &f), 0);
  EXPECT_EQ(f.name, "RO.TXT");
  EXPECT_EQ(f.attributes, dos::kAttrReadOnly | dos::kAttrArchive);
  EXPECT_EQ(f.size, 1u);
  // The end of a search is lasting: asking again gives the same error rather than starting over.
  EXPECT_EQ(dos::FindNext(&f), dos::kNoMoreFiles);
  EXPECT_EQ(dos::FindNext(&f), dos::kNoMoreFiles);
  // a host name typed in full finds its entry, shown under its alias
  EXPECT_EQ(dos::FindFirst(".hidden", 0x00, &f), dos::kNoMoreFiles);
  ASSERT_EQ(dos::FindFirst(".hidden", 0x27, &f), 0);
  EXPECT_EQ(f.hostName, ".hidden");
  EXPECT_EQ(f.attributes, dos::kAttrHidden | dos::kAttrArchive);
  EXPECT_TRUE(dos::IsValid83(f.name)) << f.name;
}

TEST(DosFiles, RenameMakesLowerCaseHostNames) {
  TempDrive c;
  ASSERT_EQ(WriteNew("OLD.TXT", "x"), 0);
  ASSERT_EQ(dos::MakeDir("NEWDIR"), 0);
  // The rename also moves the file to another folder, and the mixed-case "Moved.Dat" reaches the
  // host as "moved.dat".
  ASSERT_EQ(dos::Rename("OLD.TXT", "NEWDIR\\Moved.Dat"), 0);
  EXPECT_EQ(c.ReadHostFile("newdir/moved.dat"), "x");
  EXPECT_FALSE(c.HostExists("old.txt"));
  ASSERT_EQ(dos::Delete("NEWDIR\\MOVED.DAT"), 0);
  // The folder must be emptied first, since RemoveDir refuses one that still has entries.
  ASSERT_EQ(dos::RemoveDir("NEWDIR"), 0);
  EXPECT_FALSE(c.HostExists("newdir"));
}

TEST(DosFiles, FileTimeIsPackedAsDosDoes) {
  TempDrive c;
  c.WriteHostFile("t.txt", "t");
  struct tm tm = {};
  tm.tm_year = 1995 - 1900;
  tm.tm_mon = 6;
  tm.tm_mday = 14;
  tm.tm_hour = 13;
  tm.tm_min = 45;
  tm.tm_sec = 31;
  // A value of -1 lets mktime work out whether summer time applies, so the local hour stays 13 in
  // any time zone.
  tm.tm_isdst = -1;
  time_t t = mktime(&tm);
  struct utimbuf u = {t, t};
  ASSERT_EQ(utime(c.Host("t.txt").c_str(), &u), 0);
  uint16_t date, time;
  ASSERT_EQ(dos::GetFileTime("T.TXT", &date, &time), 0);
  // Years count from 1980 and tm_mon counts from 0, so July 1995 packs as 15 and 7: 7680 + 224 +
  // 14 = 7918.
  EXPECT_EQ(date, ((1995 - 1980) << 9) | (7 << 5) | 14);
  // Seconds are kept in units of two, so 31 becomes 15: 26624 + 1440 + 15 = 28079.
  EXPECT_EQ(time, (13 << 11) | (45 << 5) | 15);
}

TEST(DosFiles, Devices) {
  TempDrive c;
  dos::Handle h;
  uint32_t done;
  char buf[4];
  // The device name wins over an extension and over a folder, even one that does not exist such as
  // C:\ANY. Writes report all their bytes as done, and reads are at the end of the file at once.
  for (const char* nul : {"NUL", "nul.txt", "C:\\ANY\\NUL"}) {
    ASSERT_EQ(dos::Open(nul, dos::kReadWrite, &h), 0) << nul;
    EXPECT_EQ(dos::Write(h, "gone", 4, &done), 0);
    EXPECT_EQ(done, 4u);
    EXPECT_EQ(dos::Read(h, buf, 4, &done), 0);
    EXPECT_EQ(done, 0u);
    dos::Close(h);
  }
  EXPECT_FALSE(c.HostExists("nul"));

  std::string out = c.Host("printed.prn");
  {
    // Both variables are set because PRN and LPT1 are one device; a setting from the user's
    // environment could otherwise decide where the output goes.
    ScopedEnv prn("DROVER_PRN", out);
    ScopedEnv lpt1("DROVER_LPT1", "");
    for (const char* port : {"PRN", "LPT1:", "prn"}) {  // LPT1 is PRN
      ASSERT_EQ(dos::Create(port, 0, &h), 0) << port;
      ASSERT_EQ(dos::Write(h, "ab", 2, &done), 0);
      dos::Close(h);
    }
    // Three rounds of "ab" add up to "ababab", although each opened the port with Create, which
    // would empty an ordinary file.
    EXPECT_EQ(c.ReadHostFile("printed.prn"), "ababab");  // appended, never truncated
  }
  {
    // A leading bar makes the rest a command that gets the port's output as its standard input.
    ScopedEnv lpt2("DROVER_LPT2", "|dd status=none of=" + c.Host("piped.out"));
    ASSERT_EQ(dos::Open("LPT2", dos::kWrite, &h), 0);
    ASSERT_EQ(dos::Write(h, "to a program", 12, &done), 0);
    ASSERT_EQ(dos::Close(h), 0);  // waits for the program
    EXPECT_EQ(c.ReadHostFile("piped.out"), "to a program");
  }
  {
    // a program that stops reading: a write fault, not the end of this process
    ScopedEnv lpt3("DROVER_LPT3", "|true");
    ASSERT_EQ(dos::Open("LPT3", dos::kWrite, &h), 0);
    std::string big(1 << 20, 'x');
    int e = 0;
    // The command ends without reading, but a pipe can buffer some data first, so up to eight
    // blocks of 1 MiB are written until the error appears.
    for (int i = 0; i < 8 && e == 0; ++i) e = dos::Write(h, big.data(), uint32_t(big.size()), &done);
    EXPECT_EQ(dos::RuntimeErrorNumber(e), 71);
    dos::Close(h);
  }
  {
    ScopedEnv lpt3("DROVER_LPT3", "|no-such-program-drover");
    // A command that cannot be started is reported by Open already, not by the first write.
    EXPECT_EQ(dos::Open("LPT3", dos::kWrite, &h), dos::kCriticalErrorNumber);
  }
  {
    // unset: the print spooler on PATH takes the data
    std::string bin = testing_support::MakeTempDir();
    std::string spool = c.Host("spooled.out");
    {
      // The inner scope closes the script before it is run, since Linux refuses to execute a file
      // that is still open for writing. The script calls cat by its full path because PATH will
      // hold only this folder.
      std::ofstream lp(bin + "/lp");
      lp << "#!/bin/sh\nexec /bin/cat > \"" << spool << "\"\n";
    }
    chmod((bin + "/lp").c_str(), 0755);
    ScopedEnv path("PATH", bin);
    ScopedEnv prn("DROVER_PRN", "");
    ScopedEnv lpt1("DROVER_LPT1", "");
    ASSERT_EQ(dos::Open("LPT1", dos::kWrite, &h), 0);
    ASSERT_EQ(dos::Write(h, "spooled", 7, &done), 0);
    // Close has to wait for the spooler to finish, or the output file could still be incomplete
    // when it is read.
    ASSERT_EQ(dos::Close(h), 0);
    EXPECT_EQ(c.ReadHostFile("spooled.out"), "spooled");
    testing_support::RemoveTree(bin);
  }
  {
    // unset, and no spooler on PATH
    std::string empty = testing_support::MakeTempDir();
    // PATH now names only an empty folder, so an lp installed on the machine cannot be found.
    ScopedEnv path("PATH", empty);
    ScopedEnv prn("DROVER_PRN", "");
    ScopedEnv lpt1("DROVER_LPT1", "");
    EXPECT_EQ(dos::Open("PRN", dos::kWrite, &h), dos::kCriticalErrorNumber);
    testing_support::RemoveTree(empty);
  }
}

TEST(DosFiles, FreeSpaceVersionAndProgramPath) {
  TempDrive c('C', "A=/nonexistent-drover-floppy");
  uint64_t bytes = 0;
  // Drive number 0 is the DOS way to ask for the current drive.
  ASSERT_EQ(dos::FreeSpace(0, &bytes), 0);
  EXPECT_GT(bytes, 0u);
  EXPECT_EQ(dos::FreeSpace('E', &bytes), dos::kInvalidDrive);
  EXPECT_EQ(dos::FreeSpace('A', &bytes), dos::kCriticalErrorNumber);
  int major, minor;
  dos::Version(&major, &minor);
  // Major and minor are joined into one number, so 300 means at least version 3.00.
  EXPECT_GE(major * 100 + minor, 300);

  EXPECT_EQ(dos::ProgramPath(), "");  // this test program lies outside the drive
  // With the host's root as drive C, the running program lies inside a drive and gets a DOS path.
  dos::SetDriveMap("C=/", "/");
  std::string program = dos::ProgramPath(), host;
  ASSERT_EQ(program.rfind("C:\\", 0), 0u) << program;
  // The DOS path may contain aliases, so it is checked by mapping it back to the executable's real
  // host path.
  ASSERT_EQ(dos::ToHostPath(program, &host), 0);
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  // readlink adds no terminating zero, so the length it returned limits the string.
  EXPECT_EQ(host, std::string(buf, size_t(n)));
}
