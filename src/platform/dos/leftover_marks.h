// Leftovers of a run that was killed before it could clean up. Each temporary made
// beside a file of the user's (a dBASE replacement or pack backup, a new configuration
// file, a compressed file being written back) carries a mark while it exists: a second
// name ".~drv-KIND-PID-NAME" for the same file in the same folder.
// A later run can then tell a leftover of a dead run from a file of the same name that
// the user made since, which has other contents and so is another file.
#pragma once

#include <string>
#include <string_view>

namespace dos {

class LeftoverMark {
 public:
  LeftoverMark() = default;
  LeftoverMark(const LeftoverMark&) = delete;
  LeftoverMark& operator=(const LeftoverMark&) = delete;
  ~LeftoverMark() { Clear(); }
  // Marks the existing file at dosPath; kind is a short word ("tmp", "bak").
  void Set(std::string_view dosPath, const char* kind);
  void Clear();

 private:
  std::string hostPath_;
};

// The held second names of HoldFile (".~drv-held-PID-N") are marks without a file of
// their own: a dead run's are removed whole.
std::string HeldNamePrefix();

// Removes, in the folder of dosPath, what runs that no longer run left: their held
// names, and each marked file that is still the very file its mark names; then the
// marks. Anything of a running process (or of a PID now used by another) stays.
void RemoveDeadRunLeftovers(std::string_view dosPath);

// The log of the folders this process marks files in (a file in its own private work
// directory), so that a later run finds them when this one is killed.
void SetLeftoverLog(std::string_view dosPath);
// At start-up, on the work directory a dead run left: sweeps (as RemoveDeadRunLeftovers)
// every folder its log names, then removes the log.
void SweepLeftoverLog(std::string_view dosPath);

}  // namespace dos
