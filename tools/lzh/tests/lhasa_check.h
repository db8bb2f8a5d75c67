// Debian's lhasa reading a self-extracting program. It finds the archive only within
// a program's first 64 KiB and ends with 0 even when it finds none, so the check looks
// for every member in what it prints. When lhasa is missing the test is reported
// skipped (its other checks still run).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/archiver_run.h"

namespace lzhtest {

inline bool HaveLhasa() { return archtest::Run({"sh", "-c", "command -v lha"}, "/") == 0; }

// HaveLhasa, marking the test skipped when it is false.
inline bool LhasaOrSkip() {
  if (HaveLhasa()) return true;
  [] { GTEST_SKIP() << "lhasa (lha) is not installed: the check against it did not run"; }();
  return false;
}

// `lha t` passes on `program` and names each of `members` as tested.
inline void ExpectLhasaTests(const std::string& program, const std::vector<std::string>& members) {
  if (!LhasaOrSkip()) return;
  std::string log = archtest::ScratchDir("lhasa_log") + "/t.txt";
  EXPECT_EQ(archtest::Run({"lha", "t", program}, "/", log), 0) << program;
  std::string text = archtest::ReadFile(log);
  for (const std::string& m : members) EXPECT_NE(text.find(m + "\t- Tested"), std::string::npos) << text;
}

}  // namespace lzhtest
