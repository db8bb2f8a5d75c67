// The list sort shared by the directory list, the archive list and the printer
// configurations.
#pragma once

#include <string>

namespace ui {

// Sorts `count` consecutive texts from `first` in place: unsigned byte order over the
// shorter length, a prefix before the longer text; descending when `descending` is not 0.
// A non-recursive quicksort with an explicit stack, middle element as pivot.
void SortStrings(std::string* first, int count, int descending);

}  // namespace ui
