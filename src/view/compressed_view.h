// Viewing a compressed file (.gz, .bz2, .xz, .zst, .Z) as its text: it is decompressed
// into the work directory with the percentage on row 25 (ESC stops), and the view
// opens the copy while the status line keeps the compressed file's name.
#pragma once

#include <string>

#include "view/view_context.h"

namespace view {

// The file's name marks it as compressed.
bool IsCompressedName(const std::string& name);
// Decompresses `path` and gives the copy's path (the same copy again while `path` is
// unchanged). A damaged or stopped stream leaves what was read and the message code
// and its message in st.view.UnpackedMessage, as does a copy stopped at its ceiling
// (the UnpackLimit setting, the work directory's free space); empty when nothing
// could be made or the disk filled up (message shown; no partial copy is left).
std::string UnpackForView(const Context& st, const std::string& path);
// While the rest is unpacked behind the first screen (the view's file grows): its
// result once the work has ended (false: the disk filled up, message shown).
bool UnpackPending(const Context& st);
bool TakeUnpackResult(const Context& st);
// Waits for the rest with its percentage on row 25 (ESC stops, keeping what was
// unpacked), then the view takes the whole file.
void NeedUnpacked(const Context& st);
// ESC: the decompression stops, the view keeps what was unpacked.
void StopUnpack(const Context& st);
// News from the work: the percentage on row 25, or the view of the whole file.
void ShowUnpackProgress(const Context& st);
// Row 25 while the rest is unpacked: the progress text and its percentage.
void DrawUnpackProgress(const Context& st);

// The message of a damaged or stopped stream, over the drawn window, once.
void ShowUnpackMessage(const Context& st);

// The decompressed copy the view shows (what print and the editor get).
std::string UnpackedCopy(const Context& st);
// The copy holds the whole text and the file's format can be written again.
bool CanWriteBack(const Context& st, const std::string& path);
// The next view of the file decompresses it again (its copy was edited).
void ForgetUnpacked(const Context& st);
// The view of a compressed file was left: its copy is removed.
void DropUnpacked(const Context& st);
// Compresses the copy in the format of `path`'s name into a file beside it and puts
// that in its place; 0 or the run-time error number (the file is kept on failure).
int WriteBackCompressed(const Context& st, const std::string& path);

}  // namespace view
