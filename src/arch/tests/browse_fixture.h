// A C: drive with the work directories, the program directory as D: (the real
// archivers), settings naming them, and a virtual console for the archive list.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "arch/archive_context.h"
#include "platform/con/console.h"
#include "platform/con/virtual_console.h"
#include "support/temp_drive.h"

namespace archive_test {

inline const con::Key kEnter{13, 28, 0}, kEsc{27, 1, 0}, kDown{0, 80, 0}, kDelete{0, 83, 0},
    kSpace{32, 57, 0}, kCtrlEnter{10, 28, con::kCtrl};

// Runs a host command line in the drive's root; true when it exits with 0.
inline bool Host(const testing_support::TempDrive& d, const std::string& command) {
  return std::system(("cd '" + d.Root() + "' && " + command + " >/dev/null 2>&1").c_str()) == 0;
}
// Its standard output.
inline std::string HostOutput(const testing_support::TempDrive& d, const std::string& command) {
  std::string out;
  FILE* p = popen(("cd '" + d.Root() + "' && " + command + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

class BrowseTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::string bin = DROVER_BIN_DIR;
    if (access((bin + "/command.com").c_str(), X_OK) != 0 || access((bin + "/pkzip.exe").c_str(), X_OK) != 0)
      GTEST_SKIP() << "the archivers are not built";
    drive_ = std::make_unique<testing_support::TempDrive>('C', "D=" + bin);
    setenv("DROVER_DRIVES", ("C=" + drive_->Root() + ",D=" + bin).c_str(), 1);
    setenv("COMSPEC", (bin + "/command.com").c_str(), 1);
    drive_->MakeHostDir(")$(");
    drive_->MakeHostDir(")$(/)$(");
    drive_->MakeHostDir("out");
    cfg::Settings& s = st_.cfg;
    s.ProgramDir = "D:\\";
    s.WorkDir1 = "C:\\)$(\\";
    s.WorkDir2 = "C:\\)$(\\)$(\\";
    s.WorkDir = "C:\\OUT\\";
    s.WorkDirNoSlash = "C:\\OUT";
    s.ARC = "d:\\arc.exe";
    s.ARJ = "d:\\arj.exe";
    s.LZH = "d:\\lha.exe";
    s.PAK = "d:\\pak.exe";
    s.ZIP = "d:\\pkzip.exe";
    s.HMBarColor = 0x70;
    s.LBTextColor = 0x1F;
    s.LBCsrColor = 0x4F;
    s.LBBorderColor = 0x1E;
    s.LBBorder = 1;
    s.Border = 1;
    s.SFXModel = 2;
    st_.file.CurrentDosPath = "C:\\";
    con::SetActive(&console_);
  }
  void TearDown() override {
    con::SetActive(nullptr);
    unsetenv("DROVER_DRIVES");
    unsetenv("COMSPEC");
  }
  // The list window's entry at a visible row (1-based).
  std::string ListRow(int row) const { return console_.TextAt(3 + row, 63, 13); }
  void Open(const std::string& name) {
    st_.file.FileName = name;
    st_.file.ChosenPath = "C:\\" + name;
  }
  void Write(const std::string& name, const std::string& text) const { drive_->WriteHostFile(name, text); }
  bool Exists(const std::string& name) const { return drive_->HostExists(name); }
  std::string Read(const std::string& name) const { return drive_->ReadHostFile(name); }

  std::unique_ptr<testing_support::TempDrive> drive_;
  // The records the browser works on.
  struct State {
    cfg::Settings cfg;
    cfg::ChosenFile file;
    arch::ArchiveState archive;
    operator arch::Context() { return {cfg, file, archive}; }
  } st_;
  con::VirtualConsole console_;
};

}  // namespace archive_test
