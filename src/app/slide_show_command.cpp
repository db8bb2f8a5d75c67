// CTRL+W of the directory list: the tagged images as a slide show.
#include "dirlist/list_hooks.h"
#include "image_handoff/image_handoff.h"
#include "ui/messages.h"

namespace dirlist {

// Each mark is taken off as its name is collected and TagCount is zeroed with them, so the list
// holds no tags even when writing fails.
AfterCommand ListSlideShow(ProgramState& st, DirListState& list) {
  constexpr int kNoTaggedImages = -133;
  if (list.TagCount == 0) {
    ShowMessage(st.cfg, kNoTaggedImages);
    return AfterCommand::kNothing;
  }
  std::vector<std::string> names;
  for (std::string& entry : list.entries) {
    // The length test comes first because the mark is read at a fixed position.
    if (entry.size() < static_cast<size_t>(kEntryWidth) || entry[kEntryWidth - 1] != kTagMark) continue;
    entry[kEntryWidth - 1] = ' ';
    names.push_back(EntryFileName(entry));
  }
  list.TagCount = 0;
  const int count = WriteSlideShowFile(st, names);
  // A negative count is itself the message number; zero shows -133.
  if (count <= 0) {
    st.image.SlideCount = 0;
    ShowMessage(st.cfg, count < 0 ? count : kNoTaggedImages);
    return AfterCommand::kRedraw;
  }
  st.image.SlideCount = static_cast<int16_t>(count);
  ViewImageFile(st);
  st.image.SlideCount = 0;
  return AfterCommand::kRedraw;
}

}  // namespace dirlist
