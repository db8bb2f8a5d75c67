// CTRL+W of the directory list: the tagged images as a slide show.
#include "handoff/image_handoff.h"
#include "ui/messages.h"

namespace handoff {

dirlist::AfterCommand SlideShowCommand(const Context& st, dirlist::DirListState& list) {
  constexpr int kNoTaggedImages = ui::kMsgNoTaggedImages;
  if (list.TagCount == 0) {
    ui::ShowMessage(st.cfg, kNoTaggedImages);
    return dirlist::AfterCommand::kNothing;
  }
  std::vector<std::string> names;
  for (std::string& entry : list.entries) {
    if (entry.size() < static_cast<size_t>(dirlist::kEntryWidth) || entry[dirlist::kEntryWidth - 1] != dirlist::kTagMark) continue;
    // Clears the mark in the list itself, so the tags are gone even when writing the file fails.
    entry[dirlist::kEntryWidth - 1] = ' ';
    names.push_back(dirlist::EntryFileName(entry));
  }
  list.TagCount = 0;
  const int count = WriteSlideShowFile(st, names);
  // A negative count is itself the message number; zero means that no tagged file was a usable
  // image.
  if (count <= 0) {
    st.image.SlideCount = 0;
    ui::ShowMessage(st.cfg, count < 0 ? count : kNoTaggedImages);
    return dirlist::AfterCommand::kRedraw;
  }
  st.image.SlideCount = static_cast<int16_t>(count);
  ViewImageFile(st);
  // Left above zero, the count would make the next ViewImageFile call run a slide show instead of
  // the chosen file.
  st.image.SlideCount = 0;
  return dirlist::AfterCommand::kRedraw;
}

}  // namespace handoff
