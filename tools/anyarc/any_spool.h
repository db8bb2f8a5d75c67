// Member records set aside in an unnamed scratch file while a large archive is read,
// so that they can be gone through again without reading (and unpacking) the archive
// once more, and without holding them in memory.
#pragma once

#include <functional>
#include <string>

#include "any_archive.h"

namespace anyarc {

class MemberSpool {
 public:
  // The scratch file in $TMPDIR (else /tmp); it has no name, so it goes with the
  // process whatever happens.
  MemberSpool();
  ~MemberSpool();
  MemberSpool(const MemberSpool&) = delete;
  MemberSpool& operator=(const MemberSpool&) = delete;

  // False once the file could not be made or written: the records are not all there.
  bool ok() const { return fd_ >= 0; }
  void Add(const Member& m);
  // Every record added, in order; false (after some, perhaps) when the file fails.
  bool Replay(const std::function<void(const Member&)>& each);

 private:
  bool Flush();
  void Fail();
  int fd_ = -1;
  std::string buf_;
};

}  // namespace anyarc
