/*
 * Feeds a SolidWriter one member at a time: a FileRecord through Member(), then the bytes through
 * Data(). WriteSevenz picks the packing settings and owns the writer; CopyKept supplies entries of
 * the old archive, and AddFile supplies files from disk. Both return an empty string on success.
 * The first error ends the run before Finish(), so the output is then left without its signature
 * header.
 */
#include "sevenz_rewrite.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "any_archive.h"
#include "sevenz_writer.h"

namespace anyarc {

namespace {

constexpr size_t kReadChunk = 1 << 20;


sevenz::FileRecord RecordOf(archive_entry* e) {
  sevenz::FileRecord r;
  const char* utf8 = archive_entry_pathname_utf8(e);
  const char* plain = archive_entry_pathname(e);
  r.name = utf8 ? utf8 : plain ? plain : "";
  // A folder stored as "src/" becomes "src", while a lone "/" keeps its one character. Size and
  // CRC are not filled in, as the writer counts them from the data.
  r.directory = archive_entry_filetype(e) == AE_IFDIR;
  while (r.directory && r.name.size() > 1 && r.name.back() == '/') r.name.pop_back();
  r.attributes = sevenz::Attributes(archive_entry_mode(e));
  r.hasTime = archive_entry_mtime_is_set(e);
  if (r.hasTime) r.fileTime = sevenz::FileTime(archive_entry_mtime(e), static_cast<uint32_t>(archive_entry_mtime_nsec(e)));
  return r;
}

// The old archive's kept members, their data unpacked and packed again.
std::string CopyKept(const std::string& oldArchive, const std::vector<bool>& keep, sevenz::SolidWriter* w) {
  std::string err;
  archive* raw = OpenForReading(oldArchive, &err);
  if (!raw) return err;
  std::unique_ptr<archive, ReaderDeleter> r(raw);
  std::vector<uint8_t> buf(kReadChunk);
  archive_entry* e = nullptr;
  // The index counts skipped headers too, because keep goes by position in the old archive: {true,
  // false, true} copies entries 0 and 2 and drops whatever follows.
  for (size_t i = 0;; ++i) {
    const int rc = archive_read_next_header(r.get(), &e);
    if (rc == ARCHIVE_EOF) return "";
    if (rc == ARCHIVE_FATAL) return ErrorOf(r.get(), "damaged archive");
    if (i >= keep.size() || !keep[i]) continue;  // the next header skips its data
    const sevenz::FileRecord record = RecordOf(e);
    // Tested after keep, so an encrypted member that the plan drops does not stop the rewrite.
    if (archive_entry_is_encrypted(e)) return record.name + ": encrypted, so the archive cannot be rewritten";
    w->Member(record);
    if (archive_entry_filetype(e) == AE_IFLNK) {  // a link's target is its data
      const char* target = archive_entry_symlink(e);
      if (target) err = w->Data(reinterpret_cast<const uint8_t*>(target), std::strlen(target));
      if (!err.empty()) return err;
      continue;
    }
    for (;;) {
      const la_ssize_t n = archive_read_data(r.get(), buf.data(), buf.size());
      if (n == 0) break;
      if (n < 0) return record.name + ": " + ErrorOf(r.get(), "damaged member data") + " (the archive cannot be rewritten)";
      err = w->Data(buf.data(), static_cast<size_t>(n));
      if (!err.empty()) return err;
    }
  }
}

std::string AddFile(const NewFile& f, std::vector<uint8_t>* buf, sevenz::SolidWriter* w) {
  PlainFileIn in(f.host);
  if (!in.error.empty()) return in.error;
  const int fd = in.fd;
  const struct stat& st = in.st;
  sevenz::FileRecord record;
  record.name = f.stored;
  record.attributes = sevenz::Attributes(st.st_mode);
  record.hasTime = true;
  record.fileTime = sevenz::FileTime(st.st_mtim.tv_sec, static_cast<uint32_t>(st.st_mtim.tv_nsec));
  w->Member(record);
  int64_t done = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buf->data(), buf->size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return "read error in " + f.host;
    if (n == 0) break;
    const std::string err = w->Data(buf->data(), static_cast<size_t>(n));
    if (!err.empty()) return err;
    done += n;
  }
  // The bytes read must match the size in in.st: a file with st_size 10 that yields 12 bytes fails
  // here, though its data has already gone to the writer.
  if (done != st.st_size) return f.host + " changed while it was read";
  return "";
}

}  // namespace

std::string WriteSevenz(int fd, const std::string& oldArchive, bool exists, const RewritePlan& plan) {
  const unsigned processors = sevenz::PackThreads();
  sevenz::PackSettings settings = sevenz::SettingsFor(plan.level, plan.expectedBytes, processors);
  if (plan.blockSize > 0) settings.blockSize = plan.blockSize;
  // The thread count is worked out once the block size is final, since each packer holds a block
  // and the memory limit depends on it.
  sevenz::SolidWriter w(fd, settings, sevenz::ThreadsWithinMemory(settings, processors));
  if (exists) {
    const std::string err = CopyKept(oldArchive, plan.keep, &w);
    if (!err.empty()) return err;
  }
  std::vector<uint8_t> buf(kReadChunk);
  for (const NewFile& f : plan.add) {
    const std::string err = AddFile(f, &buf, &w);
    if (!err.empty()) return err;
  }
  return w.Finish();
}

}  // namespace anyarc
