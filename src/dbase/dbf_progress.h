// How the long dBASE operations talk to the screen: the caller passes what draws the
// message line and the per-cent figure and what reads a key without waiting. Every
// hook may be left empty (tests, batch use).
#pragma once

#include <functional>
#include <string_view>

namespace dbase {

struct DbfProgress {
  // A progress text for row 25 (padded to 80 columns, HMBarColor), e.g. " Packing DBF File....".
  std::function<void(std::string_view text)> status;
  // The per-cent figure ("42 %") at row 25, the given column.
  std::function<void(int column, std::string_view text)> percent;
  // True when ESC (27) waits in the keyboard buffer (the key is taken).
  std::function<bool()> escape;
  // Asked before a file this program did not make would be replaced (a pack's backup
  // name taken by a file of the user's): true replaces it. Left empty, it is kept.
  std::function<bool(std::string_view dosPath)> replaceOther;

  void Status(std::string_view text) const {
    if (status) status(text);
  }
  void Percent(int column, std::string_view text) const {
    if (percent) percent(column, text);
  }
  bool Escape() const { return escape && escape(); }
  bool ReplaceOther(std::string_view dosPath) const { return replaceOther && replaceOther(dosPath); }
};

}  // namespace dbase
