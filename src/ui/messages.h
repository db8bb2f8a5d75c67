// The one way the main program reports an error or a notice: a text on row 25, the
// configured sound, and a wait for ESC or the right mouse button.
#pragma once

#include <string>

#include "ui/look.h"

namespace ui {

// The message codes by name; the text of each is in MessageText.
enum MessageCode : int {
  kMsgFileNotFound = 53,
  kMsgDiskFull = 61,
  kMsgPermissionDenied = 70,
  kMsgDriveNotReady = 71,
  kMsgAccessDenied = 75,
  kMsgPathNotFound = 76,
  kMsgViewerNotFound = -100,
  kMsgNoVgaAdapter = -101,
  kMsgViewerInitFailed = -102,
  kMsgNoConfigurations = -109,
  kMsgPrinterNotConfigured = -110,
  kMsgConfigurationNotFound = -111,
  kMsgPrinterNotReady = -112,
  kMsgMatchNotFound = -115,
  kMsgArchiverNotFound = -120,
  kMsgNotAnArchiver = -121,
  kMsgLockedArchive = -122,  // embedded and self-extracting archives cannot be updated
  kMsgExtractError = -123,
  kMsgEditorNotFound = -124,
  kMsgPrintFormNotFound = -126,
  kMsgNoDbfRecords = -127,
  kMsgPrintFormExpression = -128,
  kMsgSfxConverterNotFound = -130,
  kMsgSfxNotSupported = -131,
  kMsgNoTaggedFiles = -132,
  kMsgNoTaggedImages = -133,
  kMsgSfxError = -134,
  kMsgArchiverNotRecognized = -135,
  kMsgEmbeddedDelete = -136,  // cannot delete files in an embedded archive
  kMsgDeleteError = -137,
  kMsgUpdateError = -138,
  kMsgArchivingError = -139,
  kMsgInsufficientMemory = -140,
  kMsgTransferFileError = -141,
  kMsgResponseFileError = -142,
  kMsgSlideShowFileError = -143,
  kMsgCommandLineOverflow = -144,
  kMsgReadOnlyDbfType = -160,
  kMsgArchiveKindUnsupported = -161,  // not supported for this archive type
};

// Positive codes are run-time error numbers (53 file not found ...), negative codes
// the program's own (-100 to -144, and those named below). Unknown codes read
// " Undefined Error <n>".
std::string MessageText(int code);

// Messages of this program's own beyond the DOS-era table.
inline constexpr int kLinkMemberMessage = -163;           // a link or device member
inline constexpr int kUnreadableDirectoryMessage = -164;  // a directory the user may not read
inline constexpr int kEncryptedMemberMessage = -170;      // a kind that cannot decrypt it
inline constexpr int kWrongPasswordMessage = -171;
inline constexpr int kShortNameMessage = -172;            // extracted under its listing name

void ShowMessage(const ui::Look& s, int code);
// The same for a text of its own (a notice that has no code).
void ShowMessageText(const ui::Look& s, const std::string& text);

}  // namespace ui
