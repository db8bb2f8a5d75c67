// The main program's side of the image viewer: the transfer file "droveri.ini" with
// its request and reply, the slide-show file "ssf", and starting the viewer.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dirlist/dir_entries.h"
#include "dirlist/list_hooks.h"
#include "handoff/handoff_context.h"
#include "imaging/image_types.h"

namespace handoff {

using imaging::kTypeBmp;
using imaging::kTypeJpeg;
using imaging::kTypePng;
using imaging::kTypeWebp;

// Image type code of a file name by its extension (the text after the first "."),
// compared exactly: bif 1, gif 2, pcx 3, tga 4, tif 5, png 6, jpg/jpeg/jpe 7, webp 8,
// bmp 9; 0 for anything else.
int ImageTypeCode(std::string_view fileName);
// The same for a name of the current directory; a name that is an alias (or in capitals
// on the host) gets a code of today's formats by its host name's extension.
int ImageTypeCodeOfEntry(std::string_view dosName);

// Request lines 1 to 35 (without line ends). firstLine is the type code or minus the
// slide-show count; fileName feeds lines 2, 3, 30 and 31.
std::vector<std::string> ImageRequestLines(const Context& st, int firstLine,
                                           const std::string& fileName);

// The reply's first two lines; false when the file holds no reply (the viewer never
// ran and the request is still there).
bool ParseImageReply(const std::string& fileText, int* exitCode, std::string* directory);

// Hands st.file.FileName (or, with st.image.SlideCount > 0, the slide-show file) to the viewer.
// ImageResult: 0 not an image, 1 hand-off attempted, 27 viewer missing.
void ViewImageFile(const Context& st);

// What the viewer's quit reply (-117) does: by default the normal quit sequence and
// the end of the program. Tests replace it.
void SetImageQuitAction(std::function<void()> action);

// Writes "ssf" in the second work directory from the tagged names ("name.ext"), in
// order: one line per GIF, PCX, TARGA, TIFF, PNG, JPEG, WebP or BMP file. Returns the count of lines, or
// -143 when a write failed.
int WriteSlideShowFile(const Context& st, const std::vector<std::string>& taggedNames);

// CTRL+W of the directory list: the tagged images as a slide show.
dirlist::AfterCommand SlideShowCommand(const Context& st, dirlist::DirListState& list);

}  // namespace handoff
