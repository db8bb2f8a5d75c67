// Turns x.zip into x.exe in the current directory: the self-extracting stub (beside
// this program) with the recognition text in its first 7000 bytes, then the archive.
// "-j": the program extracts every member flat, under its listing name.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "common/dos_args.h"
#include "common/sfx_stub.h"
#include "platform/dos/dos_names.h"
#include "zip_archive.h"
#include "zip_write.h"

// Returns 2 for a bad command line and 3 when reading the archive, loading the stub or writing
// fails. If several archive names are given, the last one wins.
int main(int argc, char** argv) {
  bool flat = false;
  std::string zipArg;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-j" || a == "-J" || a == "/j" || a == "/J") flat = true;
    else if (a.size() > 1 && a[0] == '-') { std::fprintf(stderr, "zip2exe: unknown option %s\n", a.c_str()); return 2; }
    else zipArg = a;
  }
  if (zipArg.empty()) {
    std::fprintf(stderr, "usage: zip2exe [-j] archive[.zip]   (writes archive.exe here)\n");
    return 2;
  }
  // Cutting after the last separator or drive colon puts the result in the current directory:
  // C:\ZIPS\Notes.ZIP gives notes.exe.
  size_t cut = zipArg.find_last_of("\\/:");
  std::string base = cut == std::string::npos ? zipArg : zipArg.substr(cut + 1);
  size_t dot = base.rfind('.');
  // Only the last dot counts, so a.b.zip becomes a.b.exe; a name without one, such as notes, is
  // read as notes.zip.
  if (dot == std::string::npos) zipArg += ".zip";
  else base.resize(dot);
  const std::string outHost = dos::LowerAscii(base) + ".exe";
  std::string zipHost, error;
  zipfmt::Archive a;
  if (common::ArgToHostPath(zipArg, &zipHost) != 0 || zipfmt::ReadArchive(zipHost, &a, &error) != 0) {
    // An empty error means the path lookup failed before ReadArchive could run and set a text.
    std::fprintf(stderr, "zip2exe: %s: %s\n", zipArg.c_str(), error.empty() ? "not found" : error.c_str());
    return 3;
  }
  std::vector<uint8_t> stub;
  std::string stubPath = common::ProgramHostDir() + "zipsfx.stub";
  size_t b, e;
  if (common::LoadStub(stubPath, &stub) != 0 || !common::FindSfxArea(stub, &b, &e)) {
    std::fprintf(stderr, "zip2exe: self-extracting stub %s missing or damaged\n", stubPath.c_str());
    return 3;
  }
  common::PlaceMarker(&stub, "PKWARE", b);
  if (flat) common::PlaceMarker(&stub, "FLAT", b + 64);
  // ReadArchive unmaps and closes the file before it returns, so copying the members needs a
  // descriptor of its own.
  int fd = ::open(zipHost.c_str(), O_RDONLY | O_CLOEXEC);
  std::vector<const zipfmt::Entry*> all;
  // These pointers reach into a.entries, which must stay unchanged until CopyMembers is done.
  for (const auto& en : a.entries) all.push_back(&en);
  zipfmt::ZipWriter w;
  // The || chain stops at the first failure; the comma sets the mode before Finish runs.
  if (fd < 0 || w.Open(outHost, &error) != 0 || w.WritePrefix(stub, &error) != 0 ||
      w.CopyMembers(fd, all, &error) != 0 || (w.SetMode(0755), w.Finish(a.comment, &error)) != 0) {
    std::fprintf(stderr, "zip2exe: %s; %s not made\n", error.c_str(), outHost.c_str());
    if (fd >= 0) ::close(fd);
    return 3;
  }
  ::close(fd);
  std::printf("%s made from %s\r\n", outHost.c_str(), zipArg.c_str());
  return 0;
}
