// What the directory list keeps for the whole run: the saved-list record that brings
// the same list back, the path kept while another drive than the work directories' is
// shown, and the archive name its create command offers again.
#pragma once

#include <string>
#include <vector>

namespace dirlist {

struct ListMemory {
  std::vector<std::string> SavedDirList;
  std::string RememberedPath;
  std::string ArchiveName;
  // The targets last typed at " Copy To:" and " Move To:", offered again.
  std::string CopyTarget, MoveTarget;
};

}  // namespace dirlist
