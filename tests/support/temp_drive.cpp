/*
 * Sets up a private folder for a test and puts the surroundings back afterwards. The constructor
 * remembers the working directory before it maps the new folder as a drive, and the destructor
 * returns there before deleting the tree. The host helpers build their paths with Host and use the
 * file system directly, reporting failed writes as test failures.
 */
#include "support/temp_drive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_files.h"

namespace testing_support {

std::string MakeTempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/drover-test-XXXXXX";
  // mkdtemp replaces the X's inside tmpl itself, so the string returned below is the real folder
  // name.
  if (!mkdtemp(tmpl.data())) ADD_FAILURE() << "mkdtemp failed";
  return tmpl;
}

void RemoveTree(const std::string& path) {
  std::error_code ec;
  // read-only folders left by a test must not stop the clean-up
  for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_directory(ec)) chmod(it->path().c_str(), 0755);
  std::filesystem::remove_all(path, ec);
}

TempDrive::TempDrive(char letter, std::string_view extraMap) : letter_(letter) {
  char buf[4096];
  savedCwd_ = getcwd(buf, sizeof buf) ? buf : "/";
  root_ = MakeTempDir();
  std::string map = std::string(1, letter) + "=" + root_;
  // With letter C and extraMap "D=/some/dir" the map reads "C=<root>,D=/some/dir".
  if (!extraMap.empty()) map += "," + std::string(extraMap);
  dos::SetDriveMap(map, root_);
}

TempDrive::~TempDrive() {
  // Handles are closed and the folder is left before RemoveTree runs, so nothing here still uses
  // the tree being deleted.
  dos::CloseAll();
  if (chdir(savedCwd_.c_str()) != 0) (void)!chdir("/");
  dos::SetDriveMap("C=/", savedCwd_);
  RemoveTree(root_);
}

std::string TempDrive::Host(std::string_view relative) const {
  return root_ + "/" + std::string(relative);
}

void TempDrive::WriteHostFile(std::string_view relative, std::string_view content) const {
  std::ofstream f(Host(relative), std::ios::binary | std::ios::trunc);
  f << content;
  if (!f) ADD_FAILURE() << "cannot write " << Host(relative);
}

std::string TempDrive::ReadHostFile(std::string_view relative) const {
  std::ifstream f(Host(relative), std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void TempDrive::MakeHostDir(std::string_view relative) const {
  std::error_code ec;
  std::filesystem::create_directories(Host(relative), ec);
  if (ec) ADD_FAILURE() << "cannot make " << Host(relative);
}

bool TempDrive::HostExists(std::string_view relative) const {
  struct stat st;
  // lstat does not follow links, so a symbolic link whose target is gone still counts as existing.
  return lstat(Host(relative).c_str(), &st) == 0;
}

}  // namespace testing_support
