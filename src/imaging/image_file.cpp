/*
 * Reads a whole file into memory and writes one from pieces, turning system failures into the
 * kit's error codes. Open maps the file when it can and otherwise reads it into copy_; Bytes()
 * serves both through data_ and size_. Both writers hand a callback to WriteFileWith, which owns
 * the descriptor and the clean-up.
 */
#include "imaging/image_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "imaging/image_record.h"

namespace imaging {

ImageFileBytes::~ImageFileBytes() {
  if (mapped_) munmap(const_cast<uint8_t*>(data_), size_);
}

// Call it once per object: the destructor unmaps only the mapping that data_ and size_ describe.
int ImageFileBytes::Open(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kFileNotFound;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return kFileNotFound;
  }
  size_t size = static_cast<size_t>(st.st_size);
  if (size > ImageMemoryLimit()) {
    close(fd);
    return kInsufficientMemory;
  }
  // mmap refuses a length of 0, so an empty file goes to the read path. A mapping outlives its
  // descriptor, which can be closed at once.
  if (size > 0) {
    void* p = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (p != MAP_FAILED) {
      close(fd);
      data_ = static_cast<const uint8_t*>(p);
      size_ = size;
      mapped_ = true;
      return kImageOk;
    }
  }
  // Not mappable (or empty): read it.
  copy_.resize(size);
  size_t done = 0;
  while (done < size) {
    ssize_t n = read(fd, copy_.data() + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  copy_.resize(done);
  data_ = copy_.data();
  size_ = done;
  return kImageOk;
}

namespace {

// write may take only part of the data, so the rest is offered again from done; a result of 0
// counts as failure, or the loop could spin.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Creates the file, lets `body` write it, closes it; a failure removes what was written.
int WriteFileWith(const std::string& path, const std::function<bool(int)>& body) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return kPathNotFound;
  struct stat st;
  // Only a regular file we wrote is removed on failure, never a device.
  bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  bool failed = !body(fd);
  // close can report a write error the system had put off, so its result counts too.
  if (close(fd) != 0) failed = true;
  if (failed) {
    if (regular) unlink(path.c_str());
    return kDiskFull;
  }
  return kImageOk;
}

}  // namespace

int WriteImageFileInPieces(const std::string& path, const std::function<bool(std::vector<uint8_t>&)>& next) {
  return WriteFileWith(path, [&](int fd) {
    // The buffer is reused, so `next` finds the previous piece still in it and has to replace it.
    // An empty piece does not end the file; only false does.
    std::vector<uint8_t> piece;
    while (next(piece))
      if (!WriteAll(fd, piece.data(), piece.size())) return false;
    return true;
  });
}

int WriteImageFile(const std::string& path, std::initializer_list<std::span<const uint8_t>> pieces) {
  return WriteFileWith(path, [&](int fd) {
    for (auto piece : pieces)
      if (!WriteAll(fd, piece.data(), piece.size())) return false;
    return true;
  });
}

}  // namespace imaging
