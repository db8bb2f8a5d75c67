// The command lines the main program builds for ZIP archives, run as it runs them: a
// "cl.bat" with "@Echo off" in the second work directory, through command.com /C.
// Paths are DOS paths through the drive map; the work directories hold ")$(".
#include <gtest/gtest.h>

#include <cstring>

#include "platform/dos/dos_drives.h"
#include "zip_archive.h"
#include "support/archiver_run.h"

namespace {

using namespace archtest;

class BatchFlow : public testing::Test {
 protected:
  void SetUp() override {
    dos::InitDrives();
    dir_ = ScratchDir("flow");
    ::mkdir((dir_ + "/)$(").c_str(), 0755);
    ::mkdir((dir_ + "/)$(/)$(").c_str(), 0755);
    ::mkdir((dir_ + "/data").c_str(), 0755);
    second_ = Dos(dir_ + "/)$(/)$(") + "\\";
    first_ = Dos(dir_ + "/)$(") + "\\";
    std::string zipSetting = Dos(DROVER_BIN_DIR) + "\\pkzip.exe";
    for (char& c : zipSetting) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    zip_ = zipSetting;
    zipDir_ = zipSetting.substr(0, zipSetting.rfind('\\'));
  }
  static std::string Dos(const std::string& host) {
    std::string d;
    EXPECT_TRUE(dos::FromHostPath(host, &d)) << host;
    return d;
  }
  // Writes cl.bat as the main program does and runs it through the interpreter.
  void RunCommand(const std::string& line, const std::string& cwd) {
    ASSERT_LE(line.size(), 128u) << line;
    WriteFile(dir_ + "/)$(/)$(/cl.bat", "@Echo off\r\n" + line + "\r\n");
    ASSERT_EQ(archtest::Run({Bin("command.com"), "/C", second_ + "cl.bat"}, cwd), 0) << line;
  }
  void Rsp(const std::string& lines) { WriteFile(dir_ + "/)$(/)$(/rsp", lines); }
  std::string Host(const std::string& rel) { return dir_ + "/" + rel; }

  std::string dir_, first_, second_, zip_, zipDir_;
};

TEST_F(BatchFlow, CreateCommentListExtractUpdateDeleteSelfExtract) {
  std::string data = dir_ + "/data";
  WriteFile(data + "/readme.txt", "read me\r\n");
  WriteFile(data + "/notes.txt", std::string(5000, 'n'));
  // Create (F6) with the strongest compression, then the comment from a file.
  Rsp("readme.txt\r\nnotes.txt\r\n");
  RunCommand(zip_ + " -a -ex -whs -b" + second_.substr(0, 2) + " backup.zip @" + second_ + "rsp >NUL", data);
  ASSERT_TRUE(Exists(data + "/backup.zip"));
  WriteFile(data + "/cmt", "made by the batch flow\r\n");
  RunCommand(zip_ + " -z backup.zip < cmt >NUL", data);
  EXPECT_EQ(archtest::Run({"unzip", "-t", "-q", "backup.zip"}, data), 0);
  // List into the listing file.
  RunCommand(zipDir_ + "\\pkunzip.exe -v backup.zip >" + second_ + "zipinfo", data);
  auto names = ParseListing(ReadFile(dir_ + "/)$(/)$(/zipinfo"));
  ASSERT_EQ(names, (std::vector<std::string>{"readme.txt", "notes.txt"}));
  // Retrieve one member into the first work directory.
  Rsp("notes.txt\r\n");
  RunCommand(zipDir_ + "\\pkunzip.exe -o -Jhsr backup.zip @" + second_ + "rsp " + first_ + " >NUL", data);
  EXPECT_EQ(ReadFile(dir_ + "/)$(/notes.txt"), std::string(5000, 'n'));
  // Update it from the copy, with the full archive path.
  WriteFile(dir_ + "/)$(/notes.txt", "edited");
  RunCommand(zip_ + " -ab" + second_.substr(0, 2) + " " + Dos(data + "/backup.zip") + " " + first_ +
                 "notes.txt >NUL", data);
  ASSERT_EQ(archtest::Run({"unzip", "-p", "backup.zip", "notes.txt"}, data, dir_ + "/p"), 0);
  EXPECT_EQ(ReadFile(dir_ + "/p"), "edited");
  // Self-extracting: temp.zip converted in the second work directory.
  ASSERT_EQ(archtest::Run({"cp", "backup.zip", dir_ + "/)$(/)$(/temp.zip"}, data), 0);
  RunCommand(zipDir_ + "\\zip2exe.exe temp.zip >NUL", dir_ + "/)$(/)$(");
  std::string exe = ReadFile(dir_ + "/)$(/)$(/temp.exe");
  ASSERT_FALSE(exe.empty());
  EXPECT_NE(exe.substr(0, 7000).find("PKWARE"), std::string::npos);
  EXPECT_EQ(archtest::Run({"unzip", "-l", "temp.exe"}, dir_ + "/)$(/)$("), 0);
  ::mkdir((dir_ + "/run").c_str(), 0755);
  ASSERT_EQ(archtest::Run({dir_ + "/)$(/)$(/temp.exe"}, dir_ + "/run"), 0);
  EXPECT_EQ(ReadFile(dir_ + "/run/readme.txt"), "read me\r\n");
  EXPECT_EQ(ReadFile(dir_ + "/run/notes.txt"), "edited");
  // Delete one member, then the last one: the archive goes.
  auto size = ReadFile(data + "/backup.zip").size();
  Rsp("readme.txt\r\n");
  RunCommand(zip_ + " -db" + second_.substr(0, 2) + " backup.zip @" + second_ + "rsp >NUL", data);
  EXPECT_NE(ReadFile(data + "/backup.zip").size(), size);
  Rsp("notes.txt\r\n");
  RunCommand(zip_ + " -db" + second_.substr(0, 2) + " backup.zip @" + second_ + "rsp >NUL", data);
  EXPECT_FALSE(Exists(data + "/backup.zip"));
}

TEST_F(BatchFlow, SelfExtractingArchiveUpdatedKeepsItsProgram) {
  std::string w = dir_ + "/)$(/)$(";
  WriteFile(w + "/a.txt", "first");
  ASSERT_EQ(archtest::Run({Bin("pkzip.exe"), "-a", "temp.zip", "a.txt"}, w), 0);
  RunCommand(zipDir_ + "\\zip2exe.exe -j temp.zip >NUL", w);
  std::string before = ReadFile(w + "/temp.exe");
  zipfmt::Archive a;
  std::string error;
  ASSERT_EQ(zipfmt::ReadArchive(w + "/temp.exe", &a, &error), 0) << error;
  WriteFile(w + "/b.txt", "second");
  ASSERT_EQ(archtest::Run({Bin("pkzip.exe"), "-abC:", "temp.exe", "b.txt"}, w), 0);
  std::string after = ReadFile(w + "/temp.exe");
  EXPECT_EQ(after.substr(0, a.prefixSize), before.substr(0, a.prefixSize));
  EXPECT_EQ(archtest::Run({"unzip", "-t", "-q", "temp.exe"}, w), 0);
  ::mkdir((dir_ + "/run2").c_str(), 0755);
  ASSERT_EQ(archtest::Run({w + "/temp.exe"}, dir_ + "/run2"), 0);
  EXPECT_EQ(ReadFile(dir_ + "/run2/b.txt"), "second");
  // An existing file is kept unless -o: nothing is asked.
  WriteFile(dir_ + "/run2/a.txt", "mine");
  archtest::Run({w + "/temp.exe"}, dir_ + "/run2");
  EXPECT_EQ(ReadFile(dir_ + "/run2/a.txt"), "mine");
}

}  // namespace
