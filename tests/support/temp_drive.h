// A temporary host folder mapped as a DOS drive for one test: the drive is current,
// its current directory is the root, and the folder is removed afterwards (with every
// handle the layer still has open closed first).
#pragma once

#include <string>
#include <string_view>

namespace testing_support {

class TempDrive {
 public:
  // `extraMap` adds more drives in DROVER_DRIVES form ("D=/some/dir").
  explicit TempDrive(char letter = 'C', std::string_view extraMap = {});
  ~TempDrive();
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  const std::string& Root() const { return root_; }     // host folder
  std::string Host(std::string_view relative) const;    // host path below the root
  char Letter() const { return letter_; }

  // Host-side helpers for setting up and checking entries behind the layer's back.
  void WriteHostFile(std::string_view relative, std::string_view content) const;
  std::string ReadHostFile(std::string_view relative) const;
  void MakeHostDir(std::string_view relative) const;
  bool HostExists(std::string_view relative) const;

 private:
  char letter_;
  std::string root_;
  std::string savedCwd_;
};

// A fresh empty host folder (not mapped), removed by RemoveTree.
std::string MakeTempDir();
void RemoveTree(const std::string& path);

}  // namespace testing_support
