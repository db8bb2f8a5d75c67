// The order in which a chosen name passes the operations of the other modules: the
// directory list, the archive check and browser, the image hand-off and the view.
#include "app/file_choice.h"

#include "platform/dos_files.h"
#include "ui/screen.h"
#include "app/seam_archive.h"
#include "app/seam_directory_list.h"
#include "app/seam_image.h"
#include "ui/status_line.h"
#include "view/view_window.h"

namespace {

// A member of the current archive is in FileName: the image viewer or the view.
// True when it is open for viewing.
bool ShowMember(ProgramState& st) {
  ViewImageFile(st);
  if (st.image.ImageResult != 0) return false;
  OpenViewFile(st);
  return st.file.HaveFile == 1;
}

}  // namespace

bool ChooseFirstFile(ProgramState& st) {
  for (;;) {
    if (st.file.HaveFile != 1) {
      RunDirectoryList(st);
      if (st.file.HaveFile != 1) return false;
    }
    BrowseArchive(st);
    if (st.archive.ArchiveLevel == -27) {
      st.file.HaveFile = 0;
      continue;
    }
    ViewImageFile(st);
    if (st.image.ImageResult == 0) {
      OpenViewFile(st);
      if (st.file.HaveFile == 1) return true;
      continue;  // the open error was shown; back to the list
    }
    if (st.archive.ArchiveLevel < 1) st.file.HaveFile = 0;
  }
}

bool OpenAnotherFile(ProgramState& st) {
  CloseViewFile(st);
  ClearRect(2, 2, 23, 79, st.cfg.TextColor);
  if (st.archive.ArchiveLevel >= 1 && !st.archive.ExtractedToSecond) dos::Delete(st.cfg.WorkDir1 + st.file.FileName);
  st.file.HaveFile = 0;
  while (st.file.HaveFile != 1) {
    if (st.archive.ArchiveLevel >= 1) {
      BrowseArchive(st);
      if (st.archive.ArchiveLevel >= 1) {
        ShowMember(st);
        continue;
      }
    }
    st.file.HaveFile = 0;
    RunDirectoryList(st);
    if (st.file.HaveFile != 1) return false;
    BrowseArchive(st);
    if (st.archive.ArchiveLevel == -27) continue;
    if (st.archive.ArchiveLevel >= 1) {
      ShowMember(st);
      continue;
    }
    ViewImageFile(st);
    if (st.image.ImageResult != 0) {
      st.file.HaveFile = 0;
      continue;
    }
    OpenViewFile(st);
  }
  DrawStatusLine(st);
  return true;
}
