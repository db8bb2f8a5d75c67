#include "imaging/image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "imaging/image_record.h"

namespace imaging {

int ReadImageFile(const std::string& path, std::vector<uint8_t>& bytes) {
  bytes.clear();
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
  std::vector<uint8_t> data;
  try {
    data.resize(size);
  } catch (const std::bad_alloc&) {
    close(fd);
    return kInsufficientMemory;
  }
  size_t done = 0;
  while (done < size) {
    ssize_t n = read(fd, data.data() + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the file shrank under us: take what is there
    done += static_cast<size_t>(n);
  }
  close(fd);
  data.resize(done);
  bytes.swap(data);
  return kImageOk;
}

int WriteImageFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return kPathNotFound;
  struct stat st;
  // Only a regular file we wrote is removed on failure, never a device.
  bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  size_t done = 0;
  bool failed = false;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed = true;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (close(fd) != 0) failed = true;
  if (failed) {
    if (regular) unlink(path.c_str());
    return kDiskFull;
  }
  return kImageOk;
}

}  // namespace imaging
