// The members as the listing shows them: every file member (directories are not
// retrievable, so they are noted below the member lines instead) with its unique 8.3
// listing name, which extraction, deletion and update accept back.
#pragma once

#include <string>
#include <vector>

#include "zip_archive.h"

namespace zipfmt {

struct MemberView {
  std::vector<size_t> files;              // indices into Archive::entries
  std::vector<std::string> listingNames;  // parallel to files
  std::vector<std::string> fullNames;     // parallel to files
};

MemberView ViewMembers(const Archive& archive);

// Index into Archive::entries of the file member named by `requested` (listing name,
// or full stored name), or -1.
int FindMember(const MemberView& view, const std::string& requested);

// The member lines, separators and totals that the main program parses: the listing
// name from column 62, full name after it when it differs. `title` heads the output.
// Lines end with CR LF.
std::string FormatListing(const Archive& archive, const MemberView& view, const std::string& title);

}  // namespace zipfmt
