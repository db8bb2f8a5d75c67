// The order in which a chosen name passes the operations of the other modules: the
// directory list, the archive check and browser, the image hand-off and the view.
#include "app/file_choice.h"

#include "arch/archive_browser.h"
#include "dirlist/directory_list.h"
#include "handoff/image_handoff.h"
#include "platform/dos/dos_files.h"
#include "ui/row25.h"
#include "ui/screen.h"
#include "view/compressed_view.h"
#include "view/status_line.h"
#include "view/view_window.h"

namespace app {

namespace {

// A member of the current archive is in FileName: the image viewer or the view.
// True when it is open for viewing; an image shown instead leaves HaveFile at 0, so
// that the browser comes back.
bool ShowMember(ProgramState& st) {
  st.file.HaveFile = cfg::kNoFile;
  handoff::ViewImageFile(st);
  if (st.image.ImageResult != 0) return false;
  view::OpenViewFile(st);
  return st.file.HaveFile == cfg::kFileOpen;
}

}  // namespace

bool ChooseFirstFile(ProgramState& st) {
  for (;;) {
    if (st.file.HaveFile != cfg::kFileOpen) {
      dirlist::RunDirectoryList(st);
      if (st.file.HaveFile != cfg::kFileOpen) return false;
    }
    // A file the command line asks to see in hex is shown as bytes, archive or image.
    if (!st.view.HexWanted) arch::BrowseArchive(st);
    if (st.archive.ArchiveLevel == arch::kArchiveLeft) {
      st.file.HaveFile = cfg::kNoFile;
      continue;
    }
    if (st.view.HexWanted) st.image.ImageResult = 0;
    else handoff::ViewImageFile(st);
    if (st.image.ImageResult == 0) {
      view::OpenViewFile(st);
      if (st.file.HaveFile == cfg::kFileOpen) return true;
      continue;  // the open error was shown; back to the list
    }
    if (st.archive.ArchiveLevel < 1) st.file.HaveFile = cfg::kNoFile;
  }
}

bool OpenAnotherFile(ProgramState& st) {
  view::CloseViewFile(st);
  if (view::IsCompressedName(st.file.FileName)) view::DropUnpacked(st);
  ui::ClearInsideFrame(st.cfg);
  if (st.archive.ArchiveLevel >= 1 && !st.archive.ExtractedToSecond) dos::Delete(st.cfg.WorkDir1 + st.file.FileName);
  st.file.HaveFile = cfg::kNoFile;
  while (st.file.HaveFile != cfg::kFileOpen) {
    if (st.archive.ArchiveLevel >= 1) {
      arch::BrowseArchive(st);
      if (st.archive.ArchiveLevel >= 1) {
        ShowMember(st);
        continue;
      }
    }
    st.file.HaveFile = cfg::kNoFile;
    dirlist::RunDirectoryList(st);
    if (st.file.HaveFile != cfg::kFileOpen) return false;
    arch::BrowseArchive(st);
    if (st.archive.ArchiveLevel == arch::kArchiveLeft) {  // the archive was left: the directory list again
      st.file.HaveFile = cfg::kNoFile;
      continue;
    }
    if (st.archive.ArchiveLevel >= 1) {
      ShowMember(st);
      continue;
    }
    handoff::ViewImageFile(st);
    if (st.image.ImageResult != 0) {
      st.file.HaveFile = cfg::kNoFile;
      continue;
    }
    view::OpenViewFile(st);
  }
  view::DrawStatusLine(st);
  return true;
}

}  // namespace app
