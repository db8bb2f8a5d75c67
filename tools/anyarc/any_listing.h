// The listing the main program reads: the extractor's columns of the ZIP programs,
// the listing name (unique, 12 columns) from column 62 and the stored name after it.
#pragma once

#include <string>
#include <vector>

#include "any_archive.h"

namespace anyarc {

struct Names {
  std::vector<size_t> files;              // indexes of the members that are not directories
  std::vector<std::string> fullNames;     // their stored names
  std::vector<std::string> listingNames;  // their listing names, in the same order
};

Names ListingNames(const Contents& c);
std::string FormatListing(const Contents& c, const Names& n, const std::string& title);

}  // namespace anyarc
