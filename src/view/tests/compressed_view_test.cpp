// A compressed file is viewed as its text: through a copy in the work directory, the
// status line naming the compressed file, a damaged stream shown as far as read.
#include "view/compressed_view.h"

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>

#include "platform/dos/leftover_marks.h"

#include "unz/tests/memory_io.h"

#include "view/line_count_job.h"
#include "view/tests/view_fixture.h"

namespace {

std::string Gzip(const std::string& text) {
  z_stream z{};
  deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, text.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// The text in the format of `name`, by the engine's own writer.
std::string Packed(const std::string& name, const std::string& text) {
  return unztest::Packed(unz::FormatOfName(name), text);
}

std::string Lines(int n) {
  std::string t;
  for (int i = 1; i <= n; ++i) t += "entry " + std::to_string(i) + " -- a change\n";
  return t;
}

class CompressedView : public ViewTest {
 protected:
  CompressedView() {
    drive.MakeHostDir("work");
    st.cfg.WorkDir1 = "C:\\WORK\\";
  }
};

TEST_F(CompressedView, ShownAsTextUnderItsOwnName) {
  const std::string text = Lines(3000);
  drive.WriteHostFile("CHLOG.GZ", Gzip(text));
  st.file.FileName = "CHLOG.GZ";
  view::OpenViewFile(st);
  ASSERT_EQ(st.file.HaveFile, 1);
  EXPECT_EQ(view::ViewRow(st, 1), "entry 1 -- a change");
  EXPECT_EQ(st.view.TotalLines, 3000);
  EXPECT_EQ(st.view.FileSize, static_cast<int64_t>(text.size()));
  EXPECT_TRUE(ScreenText(console, 25, 2, "CHLOG.GZ"));
  EXPECT_EQ(drive.ReadHostFile("work/unpacked.$$$"), text);
  EXPECT_EQ(drive.ReadHostFile("CHLOG.GZ"), Gzip(text));  // the file itself untouched
  view::NavigateView(st, kEnd);
  EXPECT_EQ(view::ViewRow(st, st.view.Top + 21), "entry 3000 -- a change");
}

TEST_F(CompressedView, WordWrapKeepsTheCopyAndAChangedFileIsMadeAgain) {
  drive.WriteHostFile("CHLOG.GZ", Gzip(Lines(50)));
  st.file.FileName = "CHLOG.GZ";
  view::OpenViewFile(st);
  ASSERT_EQ(st.file.HaveFile, 1);
  drive.WriteHostFile("work/unpacked.$$$", "kept copy\n");  // a reopen that decompressed would lose it
  view::NavigateView(st, 8);
  EXPECT_EQ(view::ViewRow(st, 1), "kept copy");
  view::CloseViewFile(st);
  drive.WriteHostFile("CHLOG.GZ", Gzip("a new first line\n" + Lines(50)));
  view::OpenViewFile(st);
  EXPECT_EQ(view::ViewRow(st, 1), "a new first line");
}

TEST_F(CompressedView, ADamagedStreamShowsWhatWasReadAndSaysSo) {
  const std::string packed = Gzip(Lines(20000));
  drive.WriteHostFile("CUT.GZ", packed.substr(0, packed.size() / 2));
  st.file.FileName = "CUT.GZ";
  bool told = false, rowsShown = false;
  // The message waits for its key once the copy is made (keys before it would stop
  // the decompression).
  console.onScriptEnd = [&](con::VirtualConsole& c) {
    told = ScreenText(console, 25, 1, " Compressed File Damaged (Shown As Far As Read)");
    rowsShown = ScreenText(console, 2, 2, "entry 1 -- a change");
    c.PressKey(Esc());
    return true;
  };
  view::OpenViewFile(st);
  ASSERT_EQ(st.file.HaveFile, 1);
  EXPECT_TRUE(told);
  EXPECT_TRUE(rowsShown);
  EXPECT_GT(st.view.TotalLines, 1000);
  EXPECT_TRUE(ScreenText(console, 25, 2, "CUT.GZ"));  // the status line is back
}

// The copy stops at its ceiling, keeps what fits and says why: UnpackLimit's
// megabytes, or the work directory's free space less a reserve.
TEST_F(CompressedView, TheCopyStopsAtItsCeilingAndSaysSo) {
  const std::string text = Lines(100000);  // about 3 MB
  drive.WriteHostFile("BOMB.GZ", Gzip(text));
  st.file.FileName = "BOMB.GZ";
  st.cfg.UnpackLimit = "1";
  bool told = false;
  console.onScriptEnd = [&](con::VirtualConsole& c) {
    told = ScreenText(console, 25, 1, " UnpackLimit Reached (Shown As Far As Read)");
    c.PressKey(Esc());
    return true;
  };
  view::OpenViewFile(st);
  ASSERT_EQ(st.file.HaveFile, 1);
  view::NeedUnpacked(st);  // the message comes once the copy has ended
  EXPECT_TRUE(told);
  EXPECT_EQ(drive.ReadHostFile("work/unpacked.$$$"), text.substr(0, 1 << 20));
  EXPECT_FALSE(view::CanWriteBack(st, "BOMB.GZ"));  // a cut copy never replaces the file
}

TEST_F(CompressedView, TheCopyLeavesTheWorkDiskItsReserve) {
  const std::string mnt = drive.Host("work");
  if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=66m") != 0) GTEST_SKIP() << "no tmpfs mount here";
  struct Unmount {
    std::string dir;
    ~Unmount() { umount(dir.c_str()); }
  } guard{mnt};
  std::string text;
  while (text.size() < (5u << 20)) text += Lines(1000);
  drive.WriteHostFile("BOMB.GZ", Gzip(text));
  st.file.FileName = "BOMB.GZ";
  bool told = false;
  console.onScriptEnd = [&](con::VirtualConsole& c) {
    told = ScreenText(console, 25, 1, " Work Disk Nearly Full (Shown As Far As Read)");
    c.PressKey(Esc());
    return true;
  };
  view::OpenViewFile(st);
  ASSERT_EQ(st.file.HaveFile, 1);
  view::NeedUnpacked(st);
  EXPECT_TRUE(told);
  struct statvfs fs {};
  ASSERT_EQ(statvfs(mnt.c_str(), &fs), 0);
  EXPECT_GE(static_cast<int64_t>(fs.f_bavail) * static_cast<int64_t>(fs.f_frsize), int64_t{63} << 20);
  EXPECT_GT(std::filesystem::file_size(mnt + "/unpacked.$$$"), 1u << 20);
  view::CloseViewFile(st);
}

// A large compressed file shows its first screen while the rest is unpacked behind
// it, with the percentage on row 25; END waits for the rest and then shows the
// file's end as a copy made first would; ESC stops and keeps what was unpacked.
TEST_F(CompressedView, TheFirstScreenComesBeforeTheRestIsUnpacked) {
  std::string text;
  for (int i = 1; text.size() < (64u << 20); ++i) text += "entry " + std::to_string(i) + " -- a change\n";
  const int64_t lines = std::count(text.begin(), text.end(), '\n');
  drive.WriteHostFile("BIG.GZ", Gzip(text));
  console.onScriptEnd = [&](con::VirtualConsole& c) {  // past the message of a stop
    c.PressKey(Esc());
    return true;
  };
  for (bool stop : {false, true}) {
    st.file.FileName = "BIG.GZ";
    view::OpenViewFile(st);
    ASSERT_EQ(st.file.HaveFile, 1);
    ASSERT_TRUE(view::UnpackPending(st)) << "the first screen waited for the whole file";
    EXPECT_EQ(Window()[0], ui::PadRight("entry 1 -- a change", 78));
    EXPECT_TRUE(ScreenText(console, 25, 1, " Decompressing File...."));
    if (stop) {
      view::StopUnpack(st);
      EXPECT_FALSE(view::UnpackPending(st));
      EXPECT_LT(st.view.FileSize, static_cast<int64_t>(text.size()));
      EXPECT_EQ(Window()[0], ui::PadRight("entry 1 -- a change", 78));
      EXPECT_FALSE(view::CanWriteBack(st, "BIG.GZ"));
    } else {
      view::NavigateView(st, kEnd);
      EXPECT_FALSE(view::UnpackPending(st));
      view::NeedLineCount(st);
      EXPECT_EQ(st.view.FileSize, static_cast<int64_t>(text.size()));
      EXPECT_EQ(st.view.TotalLines, lines);
      EXPECT_EQ(st.view.BottomLine, lines);
      EXPECT_EQ(Window()[21], ui::PadRight("entry " + std::to_string(lines) + " -- a change", 78));
      EXPECT_TRUE(ScreenText(console, 25, 27, "M"));  // the status line is back
    }
    view::CloseViewFile(st);
    view::ForgetUnpacked(st);
  }
}

TEST_F(CompressedView, EscStopsTheDecompression) {
  drive.WriteHostFile("BIG.GZ", Gzip(Lines(200000)));
  st.file.FileName = "BIG.GZ";
  bool told = false;
  console.PressKey(Esc());  // taken while it runs
  console.onScriptEnd = [&](con::VirtualConsole& c) {
    told = ScreenText(console, 25, 1, " Decompressing Stopped (Shown As Far As Read)");
    c.PressKey(Esc());
    return true;
  };
  view::OpenViewFile(st);
  ASSERT_EQ(st.file.HaveFile, 1);
  EXPECT_TRUE(told);
  EXPECT_LT(st.view.TotalLines, 200000);
}

TEST_F(CompressedView, AnEditedCopyGoesBackInItsOwnFormat) {
  console.onScriptEnd = [&](con::VirtualConsole& c) {  // past a damage message, if any
    c.PressKey(Esc());
    return true;
  };
  for (const char* name : {"NOTES.GZ", "NOTES.BZ2", "NOTES.XZ", "NOTES.ZST"}) {
    drive.WriteHostFile(name, Packed(name, Lines(500)));
    st.file.FileName = name;
    view::OpenViewFile(st);
    ASSERT_EQ(st.file.HaveFile, 1) << name;
    EXPECT_TRUE(view::CanWriteBack(st, name)) << name;
    view::CloseViewFile(st);
    drive.WriteHostFile("work/unpacked.$$$", "edited\n" + Lines(500));
    EXPECT_EQ(view::WriteBackCompressed(st, name), 0) << name;
    view::ForgetUnpacked(st);
    view::OpenViewFile(st);
    EXPECT_EQ(view::ViewRow(st, 1), "edited") << name;  // decompressed again from the file
    EXPECT_EQ(st.view.TotalLines, 501) << name;
    view::CloseViewFile(st);
    std::filesystem::remove(drive.Host(name));
  }
  int others = 0;  // nothing left beside the files
  for (const auto& e : std::filesystem::directory_iterator(drive.Root())) others += e.path().filename() != "work";
  EXPECT_EQ(others, 0);
}

// A write-back killed halfway (here by the file size limit's signal) leaves its new
// file marked as the dead process's: the sweep of a later run removes it, and only it.
TEST_F(CompressedView, AWriteBackKilledHalfwayLeavesNothingALaterRunKeeps) {
  const std::string packed = Gzip(Lines(50));
  drive.WriteHostFile("NOTES.GZ", packed);
  std::string noise;
  uint32_t x = 12345;
  for (int i = 0; i < 200000; ++i) noise += static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
  drive.WriteHostFile("work/unpacked.$$$", noise);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit small{16384, 16384};
    setrlimit(RLIMIT_FSIZE, &small);
    view::WriteBackCompressed(st, "NOTES.GZ");
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  auto beside = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(drive.Root()))
      if (e.path().filename() != "work") names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  };
  ASSERT_EQ(beside().size(), 3u);  // the file, the half-written one and its mark
  dos::RemoveDeadRunLeftovers("C:\\NOTES.GZ");
  EXPECT_EQ(beside(), std::vector<std::string>{"NOTES.GZ"});
  EXPECT_EQ(drive.ReadHostFile("NOTES.GZ"), packed);
}

TEST_F(CompressedView, AFileThatCannotBeReplacedIsKept) {
  const std::string packed = Gzip(Lines(50));
  drive.WriteHostFile("RO.GZ", packed);
  st.file.FileName = "RO.GZ";
  view::OpenViewFile(st);
  ASSERT_EQ(st.file.HaveFile, 1);
  view::CloseViewFile(st);
  ASSERT_EQ(::chmod(drive.Host("RO.GZ").c_str(), 0444), 0);
  drive.WriteHostFile("work/unpacked.$$$", "edited\n");
  EXPECT_EQ(view::WriteBackCompressed(st, "RO.GZ"), 75);  // access denied
  EXPECT_EQ(drive.ReadHostFile("RO.GZ"), packed);
  int others = 0;
  for (const auto& e : std::filesystem::directory_iterator(drive.Root()))
    others += e.path().filename() != "work" && e.path().filename() != "RO.GZ";
  EXPECT_EQ(others, 0);
  // Neither a .Z nor the copy of a stream read only in part is written back.
  EXPECT_FALSE(view::CanWriteBack(st, "OLD.Z"));
  const std::string cut = Gzip(Lines(20000));
  drive.WriteHostFile("CUT.GZ", cut.substr(0, cut.size() / 2));
  st.file.FileName = "CUT.GZ";
  console.onScriptEnd = [&](con::VirtualConsole& c) {
    c.PressKey(Esc());
    return true;
  };
  view::OpenViewFile(st);
  ASSERT_EQ(st.file.HaveFile, 1);
  EXPECT_FALSE(view::CanWriteBack(st, "CUT.GZ"));
}

}  // namespace
