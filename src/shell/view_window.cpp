/*
 * Looks up the chosen file's size and attributes and resets the view state, without reading the
 * contents.
 */
#include "shell/view_window.h"

#include "platform/dos_error.h"
#include "platform/dos_files.h"
#include "shell/messages.h"
#include "shell/status_line.h"

void OpenViewFile(ProgramState& st) {
  std::string path = st.FileName;
  // Extraction to the second work directory takes precedence over the archive level when both are
  // set.
  if (st.ExtractedToSecond) path = st.cfg.WorkDir2 + st.FileName;
  else if (st.ArchiveLevel >= 1) path = st.cfg.WorkDir1 + st.FileName;
  dos::FindData fd;
  const int err = dos::FindFirst(path, 0x27, &fd);
  dos::FindClose(&fd);
  if (err != 0) {
    // A search that ends without a match means the file is missing, so it is reported as file not
    // found.
    ShowMessage(st.cfg, dos::RuntimeErrorNumber(err == dos::kNoMoreFiles ? dos::kFileNotFound : err));
    st.HaveFile = -27;
    return;
  }
  st.FileSize = static_cast<int32_t>(fd.size);
  st.ReadOnly = (fd.attributes & dos::kAttrReadOnly) != 0;
  st.BottomLine = 22;
  st.TotalLines = 0;
  st.HorizOffset = 1;
  st.Lines.clear();
  DrawStatusLine(st);
  st.HaveFile = 1;
}

void CloseViewFile(ProgramState& st) {
  st.DbaseMode = false;
  st.Lines.assign(1, std::string());
}

void ApplyPendingTopShift(ProgramState&) {}

void DrawViewWindow(ProgramState&) {}

void NavigateView(ProgramState&, int) {}
