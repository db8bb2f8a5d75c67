// Writing the modern archive kinds: tar (plain, gzip, bzip2, xz, zstd), zip and cpio
// through libarchive's writers, 7z through our own (packed on several threads). An archive is never changed in place: the new one
// is written to a temporary beside it and renamed over it only when complete, so a
// failure or a kill at any moment leaves the old archive or the whole new one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace anyarc {

enum class WriteKind { kNone, kTar, kTarGz, kTarBz2, kTarXz, kTarZst, k7z, kZip, kCpio };

// The kind a new archive of this name gets, by its extension ("x.tar.gz", "x.tgz",
// "X.TXZ", "x.7z", "x.cpio" ...); kNone for one that is not written here.
WriteKind KindFromName(const std::string& name);
// The kind of an existing archive, by what it is (a rewrite keeps format and filter);
// kNone when it is not one of the kinds written here.
WriteKind KindOfArchive(const std::string& hostPath);
// The extensions a new archive may have, for messages.
const char* KindExtensions();

struct NewFile {
  std::string host;    // the file on the host
  std::string stored;  // its name in the archive ("/" separated)
  uint64_t size = 0;   // its size when listed (a hint for the packing)
};

struct RewritePlan {
  WriteKind kind = WriteKind::kNone;
  int level = -1;                 // compression level, -1 for the writer's default
  std::vector<bool> keep;         // per old member (ReadContents' order): copied or not
  std::vector<NewFile> add;       // written after the kept members, in order
  uint64_t expectedBytes = 0;     // about how many bytes the members hold (7z block sizes)
  size_t blockSize = 0;           // 7z: bytes per packed block; 0 chooses by size and threads
};

// Writes `hostPath` anew: the old archive's kept members copied (when it exists), then
// the new files. "" or what went wrong (the old archive is then as it was).
std::string Rewrite(const std::string& hostPath, const RewritePlan& plan);

}  // namespace anyarc
