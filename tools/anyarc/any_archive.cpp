/*
 * Lists archives through libarchive and passes the bytes of chosen members to a sink. Open
 * prepares the reader for every pass, and the passes then walk the headers forward, with MemberOf
 * copying each header into a Member. DataReader wraps the data of the entry the reader stands on,
 * so it has to be used inside the visit call, before the next header is read. Errors travel as
 * strings, with "" for success.
 */
#include "any_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "common/name_codepage.h"

namespace anyarc {

std::string ErrorOf(archive* a, const char* fallback) {
  const char* s = archive_error_string(a);
  return s && *s ? s : fallback;
}

// Failure is reported through `error`, not by throwing. For a folder the open can succeed and fd
// stays valid until destruction, so test `error` rather than fd.
PlainFileIn::PlainFileIn(const std::string& host) {
  fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open " + host + " (" + std::strerror(errno) + ")";
  } else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "not a plain file: " + host;
  }
}

PlainFileIn::~PlainFileIn() {
  if (fd >= 0) ::close(fd);
}

namespace {

// One password for the whole process. Open reads it when it builds a reader, so a change affects
// only archives opened later.
std::string& Passphrase() {
  static std::string password;
  return password;
}

// Every container kind we browse, behind every compression libarchive undoes. The raw
// and empty "formats" are left out: a lone .gz is a compressed file, not an archive.
std::string Open(const std::string& hostPath, Reader* out) {
  Reader a(archive_read_new());
  if (!a) return "out of memory";
  archive_read_support_filter_all(a.get());
  archive_read_support_format_tar(a.get());
  archive_read_support_format_gnutar(a.get());
  archive_read_support_format_cpio(a.get());
  archive_read_support_format_7zip(a.get());
  archive_read_support_format_rar(a.get());
  archive_read_support_format_rar5(a.get());
  archive_read_support_format_cab(a.get());
  archive_read_support_format_iso9660(a.get());
  archive_read_support_format_ar(a.get());
  archive_read_support_format_xar(a.get());
  archive_read_support_format_zip(a.get());
  if (!Passphrase().empty()) archive_read_add_passphrase(a.get(), Passphrase().c_str());
  // On failure the local Reader frees the handle and *out is left untouched.
  if (archive_read_open_filename(a.get(), hostPath.c_str(), 64 * 1024) != ARCHIVE_OK)
    return ErrorOf(a.get(), "cannot open the archive");
  *out = std::move(a);
  return "";
}

bool IsDirEntry(archive_entry* e) { return archive_entry_filetype(e) == AE_IFDIR; }

Member MemberOf(archive* a, archive_entry* e, int codePage) {
  Member m;
  const char* name = archive_entry_pathname(e);
  m.name = name ? name : "";
  // A name that is not UTF-8 is read through the code page the user chose for it.
  if (codePage > 0 && !common::IsUtf8(m.name)) m.name = common::NameToUtf8(m.name, codePage);
  m.directory = IsDirEntry(e);
  // ar (binutils' deterministic mode) stores the mode without its file type: a file.
  const bool arFile = archive_entry_filetype(e) == 0 &&
                      (archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_AR;
  // A hard link entry can carry the type of a plain file while its content belongs to another
  // member, so it is ruled out separately.
  m.regular = (archive_entry_filetype(e) == AE_IFREG || arFile) && !archive_entry_hardlink(e);
  // An unknown size is listed as 0, and a negative one is raised to 0 before the cast, which would
  // otherwise make it huge.
  m.size = archive_entry_size_is_set(e) ? static_cast<uint64_t>(std::max<int64_t>(0, archive_entry_size(e))) : 0;
  m.mtime = archive_entry_mtime(e);
  m.encrypted = archive_entry_is_encrypted(e);
  return m;
}

// Member data handed to a sink: reads the current entry of `ar`, of `size` bytes.
std::function<std::string(const Sink&)> DataReader(archive* ar, la_int64_t size) {
  // The closure holds a bare pointer and owns nothing: the reader must outlive it, and the data
  // can be read through only once.
  return [ar, size](const Sink& sink) -> std::string {
    const void* buf = nullptr;
    size_t len = 0;
    la_int64_t offset = 0, written = 0;
    static const uint8_t zeros[4096] = {};
    for (;;) {
      int rr = archive_read_data_block(ar, &buf, &len, &offset);
      // Warnings rank above this limit and reading goes on; only worse results end it.
      if (rr < ARCHIVE_WARN) return ErrorOf(ar, "damaged member data");
      // Sparse members come as blocks with gaps (and may end in one): gaps are zeros.
      if (rr == ARCHIVE_EOF) offset = std::max(written, size), len = 0;
      // Example: size 10000 with one block of 1000 bytes at offset 5000. Zeros go out as 4096 and
      // 904, then the block brings written to 6000. At the end of data offset becomes 10000, and
      // 4000 more zeros fill the tail.
      while (written < offset) {
        size_t n = static_cast<size_t>(std::min<la_int64_t>(offset - written, sizeof zeros));
        if (!sink(zeros, n)) return "write error";
        written += static_cast<la_int64_t>(n);
      }
      if (rr == ARCHIVE_EOF) return "";
      if (len && !sink(static_cast<const uint8_t*>(buf), len)) return "write error";
      written += static_cast<la_int64_t>(len);
    }
  };
}

la_int64_t SizeOf(archive_entry* e) { return archive_entry_size_is_set(e) ? archive_entry_size(e) : 0; }

}  // namespace

void SetPassphrase(const std::string& password) { Passphrase() = password; }

archive* OpenForReading(const std::string& hostPath, std::string* error) {
  Reader a;
  *error = Open(hostPath, &a);
  // release() passes ownership to the caller; after an error there is no reader to hand over.
  return error->empty() ? a.release() : nullptr;
}

// Compares with FormatLabel's text exactly, so the two must change together.
bool CanDecrypt(const std::string& format) { return format == "Zip"; }

std::string FormatLabel(int fmt) {
  // The mask drops the variant bits, so ustar, pax and GNU tar all come out as "Tar".
  switch (fmt & ARCHIVE_FORMAT_BASE_MASK) {
    case ARCHIVE_FORMAT_TAR: return "Tar";
    case ARCHIVE_FORMAT_CPIO: return "Cpio";
    case ARCHIVE_FORMAT_7ZIP: return "7z";
    case ARCHIVE_FORMAT_RAR: return "Rar";
    case ARCHIVE_FORMAT_RAR_V5: return "Rar5";
    case ARCHIVE_FORMAT_CAB: return "Cab";
    case ARCHIVE_FORMAT_ISO9660: return "ISO";
    case ARCHIVE_FORMAT_AR: return "Ar";
    case ARCHIVE_FORMAT_XAR: return "Xar";
    case ARCHIVE_FORMAT_ZIP: return "Zip";
    default: return "Other";
  }
}

std::string ForEachMember(const std::string& hostPath, const std::function<void(const Member&)>& each,
                          std::string* format) {
  Reader a;
  std::string err = Open(hostPath, &a);
  if (!err.empty()) return err;
  format->clear();
  const int codePage = common::NameCodePage(0);
  archive_entry* e = nullptr;
  size_t count = 0;
  for (;;) {
    int r = archive_read_next_header(a.get(), &e);
    if (r == ARCHIVE_EOF) break;
    if (r == ARCHIVE_FATAL) return ErrorOf(a.get(), "damaged archive");
    // ARCHIVE_WARN still gives a usable entry (an odd header field, say).
    if (format->empty()) *format = FormatLabel(archive_format(a.get()));
    each(MemberOf(a.get(), e, codePage));
    ++count;
    if (archive_read_data_skip(a.get()) == ARCHIVE_FATAL) return ErrorOf(a.get(), "damaged archive");
  }
  // No members and no format code means nothing was recognised. An empty archive of a known kind
  // has a code, passes, and gets its label on the next line.
  if (count == 0 && archive_format(a.get()) == 0) return "not an archive of a known kind";
  if (format->empty()) *format = FormatLabel(archive_format(a.get()));
  return "";
}

std::string ReadContents(const std::string& hostPath, Contents* out) {
  Contents c;
  // Members gather in a local Contents, so *out keeps its old value when the listing fails.
  const std::string err = ForEachMember(hostPath, [&c](const Member& m) { c.members.push_back(m); }, &c.format);
  if (!err.empty()) return err;
  *out = std::move(c);
  return "";
}

std::string VisitMembers(const std::string& hostPath, const std::vector<size_t>& wanted,
                         const Visit& visit) {
  Reader a;
  std::string err = Open(hostPath, &a);
  if (!err.empty()) return err;
  archive_entry* e = nullptr;
  size_t index = 0, next = 0;
  // Stops after the last wanted member without reading the rest. For wanted {1, 4} members 0, 2
  // and 3 are skipped and the loop ends after 4. Indexes must rise strictly: with {3, 3} the
  // second 3 is never met again, and the pass ends with the error below.
  while (next < wanted.size()) {
    int r = archive_read_next_header(a.get(), &e);
    if (r == ARCHIVE_EOF) return "the archive ended before all members were read";
    if (r == ARCHIVE_FATAL) return ErrorOf(a.get(), "damaged archive");
    if (index == wanted[next]) {
      // Data errors go to the visitor through the reader's return value; they do not end this loop
      // by themselves.
      visit(index, DataReader(a.get(), SizeOf(e)));
      ++next;
    } else if (archive_read_data_skip(a.get()) == ARCHIVE_FATAL) {
      return ErrorOf(a.get(), "damaged archive");
    }
    ++index;
  }
  return "";
}

// Members are appended to *out, so it should arrive empty for `index` to match its position in
// out->members. What was gathered stays there when an error is returned.
std::string ListAndVisit(const std::string& hostPath, Contents* out, bool* complete,
                         const std::function<Pick(size_t index)>& pick, const Visit& visit) {
  *complete = false;
  Reader a;
  std::string err = Open(hostPath, &a);
  if (!err.empty()) return err;
  const int codePage = common::NameCodePage(0);
  archive_entry* e = nullptr;
  for (size_t index = 0;; ++index) {
    int r = archive_read_next_header(a.get(), &e);
    if (r == ARCHIVE_EOF) break;
    if (r == ARCHIVE_FATAL) return ErrorOf(a.get(), "damaged archive");
    if (out->format.empty()) out->format = FormatLabel(archive_format(a.get()));
    out->members.push_back(MemberOf(a.get(), e, codePage));
    const Pick p = pick(index);
    // Giving up, like kTakeLast below, returns "" with *complete still false, even at the last
    // member. Callers need *complete, not just an empty error, to know that the listing is whole.
    if (p == Pick::kGiveUp) return "";
    if (p == Pick::kSkip) {
      if (archive_read_data_skip(a.get()) == ARCHIVE_FATAL) return ErrorOf(a.get(), "damaged archive");
      continue;
    }
    visit(index, DataReader(a.get(), SizeOf(e)));
    if (p == Pick::kTakeLast) return "";
  }
  // Reached without a label only when the archive had no members.
  if (out->format.empty()) out->format = FormatLabel(archive_format(a.get()));
  *complete = true;
  return "";
}

}  // namespace anyarc
