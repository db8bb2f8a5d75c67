// The listing the main program reads: the extractor's columns of the ZIP programs,
// the listing name (unique, 12 columns) from column 62 and the stored name after it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "any_archive.h"

namespace anyarc {

struct Names {
  std::vector<size_t> files;              // indexes of the members that are not directories
  std::vector<std::string_view> fullNames;  // their stored names (in the Contents)
  std::vector<std::string> listingNames;  // their listing names, in the same order
};

Names ListingNames(const Contents& c);
std::string FormatListing(const Contents& c, const Names& n, const std::string& title);
// The same, handed out a piece at a time (a large archive's listing is never held whole).
void FormatListing(const Contents& c, const Names& n, const std::string& title,
                   const std::function<void(std::string_view)>& emit);
// The listing of the archive file `hostPath` (the text FormatListing gives), made
// without holding its members: their headers are read once and set aside in an
// unnamed scratch file (`scratch`), or the archive is read again where there is none.
// "" or what is wrong; nothing is handed out when the archive is refused.
std::string StreamListing(const std::string& hostPath, const std::string& title,
                          const std::function<void(std::string_view)>& emit, bool scratch = true);

}  // namespace anyarc
