// The transfer file as the viewer reads it: any bytes give a request or -102, and a
// request's values stay within their rooms.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "iv/request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  iv::Request r;
  const int rc = iv::ParseRequest(std::string(reinterpret_cast<const char*>(data), size), &r);
  if (rc != 0 && rc != -102) std::abort();
  if (rc == 0) {
    if (r.slideCount < 0 || r.slideCount > 256 || r.slides.size() != static_cast<size_t>(r.slideCount))
      std::abort();
    if (r.fileName.size() > 14 || r.basePath.size() > 255 || r.imageDir.size() > 255) std::abort();
  }
  (void)iv::DirectoryPart(r.basePath);
  return 0;
}
