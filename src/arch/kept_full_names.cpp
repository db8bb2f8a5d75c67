/*
 * Keeps one level's full names so that they need not be read again, and hands them back only while
 * the listing file still has the same identity, size and times. The single slot lives in the
 * ArchiveState.
 */
#include "arch/kept_full_names.h"

#include <sys/stat.h>

#include "platform/dos/dos_drives.h"

namespace arch {

namespace {

// The listing file as it is now: false when it is not there.
bool Stamp(const std::string& listingFile, KeptFullNames* out) {
  std::string host;
  struct stat st;
  if (dos::ToHostPath(listingFile, &host) != 0 || ::stat(host.c_str(), &st) != 0) return false;
  out->listing = host;
  out->device = st.st_dev;
  out->inode = st.st_ino;
  out->size = static_cast<uint64_t>(st.st_size);
  out->modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  out->changedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return true;
}

// The change time is compared too, as it moves even when a rewrite keeps the size and sets the old
// modification time back.
bool SameFile(const KeptFullNames& a, const KeptFullNames& b) {
  return a.listing == b.listing && a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modifiedNs == b.modifiedNs && a.changedNs == b.changedNs;
}

}  // namespace

void KeepFullNames(ArchiveState& state, int level, const std::string& listingFile, FullNames&& names) {
  KeptFullNames& kept = state.KeptNames;
  // Level 0 marks an empty slot, so the real level is set only after the stamp succeeds.
  kept.level = 0;
  kept.names = std::move(names);
  if (Stamp(listingFile, &kept)) kept.level = level;
  else kept.names.clear();
}

bool TakeKeptFullNames(ArchiveState& state, int level, const std::string& listingFile, FullNames* names) {
  KeptFullNames& kept = state.KeptNames;
  KeptFullNames now;
  // The level is compared first, so an empty slot costs no file access.
  const bool same = kept.level != 0 && kept.level == level && Stamp(listingFile, &now) && SameFile(kept, now);
  if (same) *names = std::move(kept.names);
  DropKeptFullNames(state);
  return same;
}

void DropKeptFullNames(ArchiveState& state) {
  state.KeptNames.level = 0;
  state.KeptNames.names.clear();
}

}  // namespace arch
