// Runs every file of a saved fuzz corpus once through LLVMFuzzerTestOneInput, so CI
// replays what the long fuzzing runs found without fuzzing itself. A missing or empty
// corpus fails.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  int files = 0;
  // Absolute first: a target may change the current directory while it runs.
  std::vector<std::filesystem::path> dirs;
  for (int i = 1; i < argc; ++i) dirs.push_back(std::filesystem::absolute(argv[i]));
  for (const auto& dir : dirs) {
    std::error_code ec;
    for (auto& entry : std::filesystem::recursive_directory_iterator(dir, ec)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "cannot read %s\n", entry.path().c_str());
        return 1;
      }
      std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
      // An allocation of exactly the input's size, as the fuzzer gives one: a read past
      // the end must hit the sanitizer's redzone, not the vector's spare capacity.
      const size_t size = bytes.size();
      std::unique_ptr<uint8_t[]> exact(new uint8_t[size ? size : 1]);
      if (size) std::memcpy(exact.get(), bytes.data(), size);
      bytes = {};
      LLVMFuzzerTestOneInput(exact.get(), size);
      ++files;
    }
  }
  std::printf("replayed %d corpus files\n", files);
  // No file read means a missing or empty corpus: nothing was checked.
  if (files == 0) {
    std::fprintf(stderr, "no corpus files found\n");
    return 1;
  }
  return 0;
}
