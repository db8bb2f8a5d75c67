// The members as the listing shows them: every file member (directories are not
// retrievable, so they are noted below the member lines instead) with its unique 8.3
// listing name, which extraction, deletion and update accept back.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "zip_archive.h"

namespace zipfmt {

struct MemberView {
  std::vector<size_t> files;              // indices into Archive::entries
  std::vector<std::string> listingNames;  // parallel to files
  std::vector<std::string_view> fullNames;  // parallel to files, into Archive::entries
};

MemberView ViewMembers(const Archive& archive);

// Index into Archive::entries of the file member named by `requested` (listing name,
// or full stored name), or -1.
int FindMember(const MemberView& view, const std::string& requested);

// The member lines, separators and totals that the main program parses: the listing
// name from column 62, full name after it when it differs. `title` heads the output.
// Lines end with CR LF.
std::string FormatListing(const Archive& archive, const MemberView& view, const std::string& title);
// The same, handed out a piece at a time (a large archive's listing is never held whole).
void FormatListing(const Archive& archive, const MemberView& view, const std::string& title,
                   const std::function<void(std::string_view)>& emit);

// The listing of the archive file `hostPath` (the same text as FormatListing gives),
// made without holding its member records: for archives of any size. Returns 0, or
// nonzero with *error (nothing handed out then).
int StreamListing(const std::string& hostPath, const std::string& title,
                  const std::function<void(std::string_view)>& emit, std::string* error);

}  // namespace zipfmt
