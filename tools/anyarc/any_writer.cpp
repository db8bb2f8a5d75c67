/*
 * Builds a new archive in a temporary file and renames it over the old one. Rewrite owns the
 * temporary and chooses between the 7z writer and libarchive; on the libarchive path SetUp picks
 * the format and filter, CopyOld streams the kept members across, and AddNew appends files from
 * the host. Errors travel up as text, an empty string meaning success, and any error before the
 * rename removes the temporary. KindFromName and KindOfArchive decide what can be written, the one
 * by extension, the other by content.
 */
#include "any_writer.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "any_archive.h"
#include "common/extract_policy.h"
#include "platform/dos/dos_names.h"
#include "sevenz_rewrite.h"

namespace anyarc {

namespace {

constexpr const char* kTempTag = "anyarc";

// The string must be longer than the tail, so a bare ".7z" is not taken as an archive name.
bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() > n && s.compare(s.size() - n, n, tail) == 0;
}

// libarchive frees readers and writers through different calls, and the disk reader counts as a
// reader, hence the two deleters.
struct WriterDeleter {
  void operator()(archive* a) const { archive_write_free(a); }
};
struct DiskDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};
using Writer = std::unique_ptr<archive, WriterDeleter>;

// Format, filter and level of the new archive.
std::string SetUp(archive* w, WriteKind kind, int level) {
  int rc = ARCHIVE_OK;
  // Format and filter are separate in libarchive: the tar kinds share one format here and differ
  // only in the filter chosen by the second switch.
  switch (kind) {
    case WriteKind::kTar:
    case WriteKind::kTarGz:
    case WriteKind::kTarBz2:
    case WriteKind::kTarXz:
    case WriteKind::kTarZst: rc = archive_write_set_format_pax_restricted(w); break;
    case WriteKind::k7z: return "7z is written by our own writer";
    case WriteKind::kZip: rc = archive_write_set_format_zip(w); break;
    case WriteKind::kCpio: rc = archive_write_set_format_cpio_newc(w); break;
    case WriteKind::kNone: return "not an archive kind that can be written";
  }
  if (rc != ARCHIVE_OK) return ErrorOf(w, "cannot write this archive kind");
  switch (kind) {
    case WriteKind::kTarGz: rc = archive_write_add_filter_gzip(w); break;
    case WriteKind::kTarBz2: rc = archive_write_add_filter_bzip2(w); break;
    case WriteKind::kTarXz: rc = archive_write_add_filter_xz(w); break;
    case WriteKind::kTarZst: rc = archive_write_add_filter_zstd(w); break;
    default: rc = archive_write_add_filter_none(w); break;
  }
  if (rc != ARCHIVE_OK) return ErrorOf(w, "cannot write this compression");
  // Zip compresses each member within the format, so its level is a format option; for compressed
  // tar it belongs to the filter. Plain tar and cpio have nothing to compress and ignore the
  // level, and -1 leaves the library's default.
  if (level >= 0) {
    const std::string l = std::to_string(level);
    if (kind == WriteKind::kZip)
      archive_write_set_format_option(w, nullptr, "compression-level", l.c_str());
    else if (kind != WriteKind::kTar && kind != WriteKind::kCpio)
      archive_write_set_filter_option(w, nullptr, "compression-level", l.c_str());
  }
  // As many threads as the machine has, where the compressor takes them (xz, zstd).
  const std::string threads = std::to_string(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
  if (kind == WriteKind::kTarXz || kind == WriteKind::kTarZst)
    archive_write_set_filter_option(w, nullptr, "threads", threads.c_str());
  // Plain tar and cpio: no padding to 10240-byte blocks beyond what the format needs.
  archive_write_set_bytes_in_last_block(w, 1);
  return "";
}

// Copies the data of the reader's current entry into the writer.
std::string CopyData(archive* r, archive* w, const std::string& name) {
  std::vector<char> buf(1 << 16);
  for (;;) {
    const la_ssize_t n = archive_read_data(r, buf.data(), buf.size());
    if (n == 0) return "";
    if (n < 0) return name + ": " + ErrorOf(r, "damaged member data") + " (the archive cannot be rewritten)";
    // A count short of n is an error too, since going on would leave the member incomplete.
    if (archive_write_data(w, buf.data(), static_cast<size_t>(n)) != n) return ErrorOf(w, "write error (disk full?)");
  }
}

// Walks the old archive in step with keep: entry i is governed by keep[i], so the order must be
// the one the plan was made from. Kept entries pass their header on as read, then their data.
std::string CopyOld(const std::string& hostPath, const std::vector<bool>& keep, archive* w) {
  std::string err;
  archive* raw = OpenForReading(hostPath, &err);
  if (!raw) return err;
  Reader r(raw);
  archive_entry* e = nullptr;
  for (size_t i = 0;; ++i) {
    const int rc = archive_read_next_header(r.get(), &e);
    if (rc == ARCHIVE_EOF) return "";
    if (rc == ARCHIVE_FATAL) return ErrorOf(r.get(), "damaged archive");
    // An entry beyond the end of keep is dropped like one marked false.
    if (i >= keep.size() || !keep[i]) {
      if (archive_read_data_skip(r.get()) == ARCHIVE_FATAL) return ErrorOf(r.get(), "damaged archive");
      continue;
    }
    const char* n = archive_entry_pathname(e);
    const std::string name = n ? n : "";
    // Refused because the data would have to be decrypted to be written again. The whole rewrite
    // stops, so an encrypted member blocks it unless that member is being dropped.
    if (archive_entry_is_encrypted(e)) return name + ": encrypted, so the archive cannot be rewritten";
    // libarchive's codes fall with severity, so this lets ARCHIVE_OK and ARCHIVE_WARN pass and
    // stops at ARCHIVE_FAILED or ARCHIVE_FATAL.
    if (archive_write_header(w, e) < ARCHIVE_WARN) return name + ": " + ErrorOf(w, "cannot be written");
    // The size can be unset, and then reads as 0, although data follows; regular files are
    // therefore always read. Directories and links of size 0 have nothing to copy.
    if (archive_entry_size(e) > 0 || archive_entry_filetype(e) == AE_IFREG) {
      err = CopyData(r.get(), w, name);
      if (!err.empty()) return err;
    }
  }
}

std::string AddNew(const NewFile& f, archive* disk, archive* w) {
  PlainFileIn in(f.host);
  if (!in.error.empty()) return in.error;
  const int fd = in.fd;
  const struct stat& st = in.st;
  std::unique_ptr<archive_entry, void (*)(archive_entry*)> e(archive_entry_new(), archive_entry_free);
  archive_entry_copy_sourcepath(e.get(), f.host.c_str());
  if (archive_read_disk_entry_from_file(disk, e.get(), fd, &st) < ARCHIVE_WARN)
    return f.host + ": " + ErrorOf(disk, "cannot be read");
  // The host path served to gather the file's attributes; the name in the archive is set
  // separately and must be in place before the header is written.
  archive_entry_set_pathname(e.get(), f.stored.c_str());
  if (archive_write_header(w, e.get()) < ARCHIVE_WARN) return f.stored + ": " + ErrorOf(w, "cannot be written");
  std::vector<char> buf(1 << 17);
  int64_t done = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return "read error in " + f.host;
    if (n == 0) break;
    if (archive_write_data(w, buf.data(), static_cast<size_t>(n)) != n) return ErrorOf(w, "write error (disk full?)");
    done += n;
  }
  // The header has already promised st_size bytes. A file of 1000 bytes cut to 600 during the read
  // would make a false member, so the rewrite is given up.
  if (done != st.st_size) return f.host + " changed while it was read";
  return "";
}

// The kinds libarchive writes, into the open temporary.
std::string WriteThroughLibarchive(int fd, const std::string& hostPath, bool exists, const RewritePlan& plan) {
  Writer w(archive_write_new());
  if (!w) return "out of memory";
  std::string err = SetUp(w.get(), plan.kind, plan.level);
  if (!err.empty()) return err;
  // libarchive does not close a descriptor opened this way; it stays with Rewrite, which still has
  // to set its mode.
  if (archive_write_open_fd(w.get(), fd) != ARCHIVE_OK) return ErrorOf(w.get(), "cannot write the archive");
  if (exists) {
    err = CopyOld(hostPath, plan.keep, w.get());
    if (!err.empty()) return err;
  }
  std::unique_ptr<archive, DiskDeleter> disk(archive_read_disk_new());
  archive_read_disk_set_standard_lookup(disk.get());
  for (const NewFile& f : plan.add) {
    err = AddNew(f, disk.get(), w.get());
    if (!err.empty()) return err;
  }
  // Closing writes the end of the archive and whatever the compressor still holds, so a full disk
  // may show only here. Leaving it to the deleter would lose that error.
  if (archive_write_close(w.get()) != ARCHIVE_OK) return ErrorOf(w.get(), "write error (disk full?)");
  return "";
}

}  // namespace

WriteKind KindFromName(const std::string& name) {
  // Lowered first, so "X.TXZ" and "x.txz" give the same kind.
  const std::string n = dos::LowerAscii(name);
  if (EndsWith(n, ".tar.gz") || EndsWith(n, ".tgz")) return WriteKind::kTarGz;
  if (EndsWith(n, ".tar.bz2") || EndsWith(n, ".tbz") || EndsWith(n, ".tb2") || EndsWith(n, ".tbz2"))
    return WriteKind::kTarBz2;
  if (EndsWith(n, ".tar.xz") || EndsWith(n, ".txz")) return WriteKind::kTarXz;
  if (EndsWith(n, ".tar.zst") || EndsWith(n, ".tzs") || EndsWith(n, ".tzst")) return WriteKind::kTarZst;
  if (EndsWith(n, ".tar")) return WriteKind::kTar;
  if (EndsWith(n, ".7z")) return WriteKind::k7z;
  if (EndsWith(n, ".zip")) return WriteKind::kZip;
  if (EndsWith(n, ".cpio") || EndsWith(n, ".cpi")) return WriteKind::kCpio;
  return WriteKind::kNone;
}

const char* KindExtensions() { return "tar, tar.gz (tgz), tar.bz2 (tbz), tar.xz (txz), tar.zst (tzs), 7z, zip, cpio"; }

WriteKind KindOfArchive(const std::string& hostPath) {
  std::string err;
  archive* raw = OpenForReading(hostPath, &err);
  if (!raw) return WriteKind::kNone;
  Reader r(raw);
  archive_entry* e = nullptr;
  const int rc = archive_read_next_header(r.get(), &e);
  // The format is known only after a header has been read. ARCHIVE_EOF is accepted so that an
  // archive without members can still be recognised.
  if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN && rc != ARCHIVE_EOF) return WriteKind::kNone;
  const int format = archive_format(r.get()) & ARCHIVE_FORMAT_BASE_MASK;
  int filter = ARCHIVE_FILTER_NONE;
  // libarchive's filter list also holds an entry for the raw input, with code NONE; passing over
  // such entries leaves the compression, so a .tgz gives GZIP.
  for (int i = 0; i < archive_filter_count(r.get()); ++i)
    if (archive_filter_code(r.get(), i) != ARCHIVE_FILTER_NONE) filter = archive_filter_code(r.get(), i);
  if (format == ARCHIVE_FORMAT_7ZIP) return WriteKind::k7z;
  if (format == ARCHIVE_FORMAT_ZIP) return WriteKind::kZip;
  // Only uncompressed cpio is written here, so a compressed one gives kNone instead of silently
  // losing its compression.
  if (format == ARCHIVE_FORMAT_CPIO) return filter == ARCHIVE_FILTER_NONE ? WriteKind::kCpio : WriteKind::kNone;
  if (format != ARCHIVE_FORMAT_TAR) return WriteKind::kNone;
  switch (filter) {
    case ARCHIVE_FILTER_NONE: return WriteKind::kTar;
    case ARCHIVE_FILTER_GZIP: return WriteKind::kTarGz;
    case ARCHIVE_FILTER_BZIP2: return WriteKind::kTarBz2;
    case ARCHIVE_FILTER_XZ: return WriteKind::kTarXz;
    case ARCHIVE_FILTER_ZSTD: return WriteKind::kTarZst;
    default: return WriteKind::kNone;
  }
}

std::string Rewrite(const std::string& hostPath, const RewritePlan& plan) {
  // The temporary must be in the archive's own folder, as rename does not work across file
  // systems. "a.zip" gives ".", "/a.zip" gives "/", and "/x/a.zip" gives "/x".
  const size_t slash = hostPath.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : hostPath.substr(0, slash == 0 ? 1 : slash);
  const std::string base = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  // Temporaries a killed run left beside this archive go first.
  common::RemoveStaleTemporariesOf(dir, kTempTag, base);
  struct stat old;
  const bool exists = ::stat(hostPath.c_str(), &old) == 0;
  const std::string temp = common::TempNameBeside(hostPath, kTempTag);
  // O_EXCL refuses a file that is already there, and mode 0600 keeps the unfinished archive
  // private until its final mode is set.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return "cannot create " + temp + " (" + std::strerror(errno) + ")";
  bool done = false;
  // Runs on each return below: closes the descriptor if it is still open and removes the temporary
  // unless done was set. It refers to done itself, so setting that at the end is what saves the
  // file.
  struct Cleanup {
    const std::string& temp;
    int fd;
    bool& done;
    ~Cleanup() {
      if (fd >= 0) ::close(fd);
      if (!done) ::unlink(temp.c_str());
    }
  } cleanup{temp, fd, done};

  const std::string err = plan.kind == WriteKind::k7z ? WriteSevenz(fd, hostPath, exists, plan)
                                                     : WriteThroughLibarchive(fd, hostPath, exists, plan);
  if (!err.empty()) return err;
  // An existing archive passes on its permission bits; a new one gets what the umask allows, 0666
  // with umask 022 giving 0644. The umask can be read only by setting it, so it is put back at
  // once; it is shared by the whole process, threads included.
  const mode_t mode = exists ? (old.st_mode & 07777) : (0666 & ~[] {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
  }());
  if (::fchmod(fd, mode) != 0 || ::close(cleanup.fd) != 0) {
    cleanup.fd = -1;
    return "write error (disk full?)";
  }
  // Marks the descriptor as closed, so that Cleanup does not close the number a second time.
  cleanup.fd = -1;
  // Within one folder rename swaps the name in a single step: whoever opens the archive finds the
  // old one or the new one. Only after it succeeds is done set, since the temporary's name is then
  // gone.
  if (::rename(temp.c_str(), hostPath.c_str()) != 0) return "cannot replace " + hostPath + " (" + std::strerror(errno) + ")";
  done = true;
  return "";
}

}  // namespace anyarc
