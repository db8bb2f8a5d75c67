/*
 * Writes a list of names to a DOS file and turns a failed create, write or close into one message
 * number.
 */
#include "run/response_list.h"

#include "platform/dos/dos_files.h"
#include "ui/messages.h"

namespace run {

int WriteResponseFile(const std::string& fileName, const std::string& prefix,
                      const std::vector<std::string>& names) {
  constexpr int kResponseFileError = ui::kMsgResponseFileError;
  dos::Handle h;
  if (dos::Create(fileName, 0, &h) != 0) return kResponseFileError;
  int result = 0;
  for (const std::string& name : names) {
    std::string line = prefix + name + "\r\n";
    uint32_t done = 0;
    // A short write counts as a failure even when the call reports success.
    if (dos::Write(h, line.data(), static_cast<uint32_t>(line.size()), &done) != 0 ||
        done != line.size()) {
      result = kResponseFileError;
      // Leaving the loop, not the function, still closes the handle.
      break;
    }
  }
  if (dos::Close(h) != 0) result = kResponseFileError;
  return result;
}

}  // namespace run
