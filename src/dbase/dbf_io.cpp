/*
 * Gives the table code its file access: reads and writes over DOS handles, small path helpers, and
 * replacement of a file through a temporary one. Most operations return 0 or a runtime error
 * number converted from the DOS error. A replacement runs from Begin through the writes to Commit,
 * which puts the temporary file in the target's place; Abandon drops it instead. A held file is a
 * second hard link to existing content, which ReleaseLater removes in the background.
 */
#include "dbase/dbf_io.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <chrono>
#include <future>
#include <mutex>

#include <unistd.h>

#include "dbase/dbf_leftovers.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_names.h"

namespace dbase {

int SeekTo(dos::Handle h, int64_t offset) {
  int64_t pos = 0;
  int err = dos::Seek(h, offset, dos::kSeekSet, &pos);
  return err == 0 ? 0 : dos::RuntimeErrorNumber(err);
}

int WriteAll(dos::Handle h, const void* data, size_t count) {
  const char* p = static_cast<const char*>(data);
  while (count > 0) {
    // The DOS call takes a 32-bit count, so a larger size_t is split: 3 GiB goes out as three
    // calls of 1 GiB.
    uint32_t chunk = count > (1u << 30) ? (1u << 30) : uint32_t(count);
    uint32_t done = 0;
    int err = dos::Write(h, p, chunk, &done);
    if (err != 0) return dos::RuntimeErrorNumber(err);
    if (done != chunk) return 61;  // a full disk stops the write short
    p += chunk;
    count -= chunk;
  }
  return 0;
}

int ReadSome(dos::Handle h, void* data, size_t count, size_t* got) {
  *got = 0;
  char* p = static_cast<char*>(data);
  while (count > 0) {
    uint32_t chunk = count > (1u << 30) ? (1u << 30) : uint32_t(count);
    uint32_t done = 0;
    int err = dos::Read(h, p, chunk, &done);
    if (err != 0) return dos::RuntimeErrorNumber(err);
    *got += done;
    // A short read means the end of the file and is no error; callers learn the real size from
    // *got.
    if (done < chunk) break;
    p += chunk;
    count -= chunk;
  }
  return 0;
}

std::string DirectoryOf(std::string_view path) {
  // The separator stays in the result, so a name can be appended directly: "C:\DATA\X.DBF" gives
  // "C:\DATA\", "C:X.DBF" gives "C:", and a bare name gives an empty string.
  size_t cut = path.find_last_of("\\/:");
  return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

bool IsDevicePath(std::string_view path) {
  // The colon must go first, or DirectoryOf would take all of "LPT1:" as the directory and leave
  // an empty name.
  if (!path.empty() && path.back() == ':') path.remove_suffix(1);  // "LPT1:"
  return dos::IsDeviceName(path.substr(DirectoryOf(path).size()));
}

bool FileExists(std::string_view path) {
  uint8_t attributes = 0;
  return dos::GetAttributes(path, &attributes) == 0 && !(attributes & dos::kAttrDirectory);
}

int ReadWholeFile(std::string_view path, size_t maxBytes, std::string* content) {
  content->clear();
  dos::Handle h = -1;
  int err = dos::Open(path, dos::kRead, &h);
  if (err != 0) return dos::RuntimeErrorNumber(err);
  int64_t size = 0;
  err = dos::FileSize(h, &size);
  int result = 0;
  if (err != 0) {
    result = dos::RuntimeErrorNumber(err);
  } else if (size < 0 || uint64_t(size) > maxBytes) {
    result = kFileTooLarge;
  } else {
    content->resize(size_t(size));
    size_t got = 0;
    result = ReadSome(h, content->data(), content->size(), &got);
    // Drops the unread tail if the file gave fewer bytes than its size promised.
    content->resize(got);
  }
  dos::Close(h);
  return result;
}

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A line end at the very end adds no empty line, but one in the middle does: "a\r\n\nb\n" gives
  // "a", "" and "b".
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

int ReplaceFile(std::string_view from, std::string_view to) {
  int err = dos::ReplaceFile(from, to);
  return err == 0 ? 0 : dos::RuntimeErrorNumber(err);
}

int LinkFile(std::string_view existing, std::string_view newName) {
  std::string hostFrom, hostTo;
  int err = dos::ToHostPath(existing, &hostFrom);
  if (err == 0) err = dos::ToHostPath(newName, &hostTo);
  if (err != 0) return dos::RuntimeErrorNumber(err);
  std::error_code ec;
  std::filesystem::create_hard_link(hostFrom, hostTo, ec);
  // Every failure of the link itself, an existing new name included, is reported as access denied.
  return ec ? dos::RuntimeErrorNumber(dos::kAccessDenied) : 0;
}

HeldFile HoldFile(std::string_view dosPath) {
  HeldFile held;
  std::string host;
  if (dos::ToHostPath(dosPath, &host) != 0) return held;
  std::filesystem::path p(host);
  for (int i = 0; i < 100; ++i) {
    std::string name = HeldNamePrefix() + std::to_string(getpid()) + "-" + std::to_string(i);
    // The link is made beside the file because hard links cannot cross file systems.
    std::string candidate = (p.parent_path() / name).string();
    std::error_code ec;
    std::filesystem::create_hard_link(p, candidate, ec);
    if (!ec) {
      held.hostPath = candidate;
      break;
    }
    // Only a name already taken is worth another number; after any other error hostPath stays
    // empty, which tells the caller that nothing is held.
    if (ec != std::errc::file_exists) break;
  }
  return held;
}

namespace {

// Pending releases. A future of std::async waits for its task when destroyed, so the
// last ones finish when the program ends and no held name outlives it.
std::mutex gReleaseLock;
std::vector<std::future<void>> gReleases;

}  // namespace

void ReleaseLater(HeldFile* held) {
  if (held->hostPath.empty()) return;
  std::lock_guard<std::mutex> guard(gReleaseLock);
  // Removes finished releases without waiting, so the list does not grow with each call.
  std::erase_if(gReleases, [](std::future<void>& f) {
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  // The future has to be stored: a discarded one would wait for the unlink right here.
  gReleases.push_back(std::async(std::launch::async,
                                 [path = std::move(held->hostPath)] { ::unlink(path.c_str()); }));
  // A moved-from string has no specified value; clearing it makes a second call return at once.
  held->hostPath.clear();
}

int BufferedOutput::Flush() {
  // The first error sticks: later flushes write nothing, drop their bytes and return that same
  // error.
  if (error_ == 0 && !buffer_.empty()) error_ = WriteAll(handle_, buffer_.data(), buffer_.size());
  buffer_.clear();
  return error_;
}

int ReplacementFile::Begin(std::string_view targetPath) {
  // Drops a replacement still in progress, so its handle and temporary file are not lost.
  Abandon();
  RemoveDeadRunLeftovers(targetPath);
  target_ = std::string(targetPath);
  std::string dir = DirectoryOf(targetPath);
  for (int i = 0; i < 4096; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "~DRV%04X.TMP", unsigned(i));
    std::string candidate = dir + name;
    uint8_t attributes = 0;
    // Readable attributes mean that the name is in use, so the next is tried, from ~DRV0000.TMP to
    // ~DRV0FFF.TMP.
    if (dos::GetAttributes(candidate, &attributes) == 0) continue;
    int err = dos::Create(candidate, 0, &handle_);
    if (err != 0) {
      handle_ = -1;
      return dos::RuntimeErrorNumber(err);
    }
    tempPath_ = candidate;
    mark_.Set(tempPath_, "tmp");
    return 0;
  }
  return dos::RuntimeErrorNumber(dos::kAccessDenied);
}

int ReplacementFile::Commit() {
  if (handle_ < 0) return dos::RuntimeErrorNumber(dos::kInvalidHandle);
  int err = dos::Close(handle_);
  // Reset before the error check, or Abandon would close the same handle twice.
  handle_ = -1;
  if (err != 0) {
    Abandon();
    return dos::RuntimeErrorNumber(err);
  }
  // Unmarked first: a mark left after the file was put in place would name the table.
  mark_.Clear();
  int result = ReplaceFile(tempPath_, target_);
  if (result != 0) {
    Abandon();
    return result;
  }
  // The temporary name now belongs to no file of this object, so a later Abandon must not delete
  // it.
  tempPath_.clear();
  return 0;
}

void ReplacementFile::Abandon() {
  mark_.Clear();
  // The handle is closed before the file is deleted. Each member is reset, so a repeated call does
  // nothing more to the file.
  if (handle_ >= 0) dos::Close(handle_);
  handle_ = -1;
  if (!tempPath_.empty()) dos::Delete(tempPath_);
  tempPath_.clear();
}

}  // namespace dbase
