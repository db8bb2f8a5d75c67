// Build step: writes the DROVER.INI that sits beside the programs. It is the default
// file with the archivers and the editor pointing at the project's own programs in the
// program directory, by their DOS paths under the drive map of the build.
#include <cstdio>
#include <fstream>
#include <string>

#include "cfg/default_file.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_names.h"

namespace {

// Adds `line` after the line that starts with `key` (CR LF lines).
void InsertLineAfter(std::string* text, const std::string& key, const std::string& line) {
  const size_t at = text->find("\r\n" + key);
  const size_t eol = at == std::string::npos ? at : text->find("\r\n", at + 2);
  if (eol != std::string::npos) text->insert(eol + 2, line + "\r\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PROGRAM-DIRECTORY\n", argv[0]);
    return 2;
  }
  const std::string hostDir = argv[1];
  dos::InitDrives();
  std::string dosDir;
  if (!dos::FromHostPath(hostDir, &dosDir)) {
    std::fprintf(stderr, "%s: %s lies outside every DOS drive\n", argv[0], hostDir.c_str());
    return 1;
  }
  if (dosDir.empty() || dosDir.back() != '\\') dosDir += '\\';
  const std::string dir = dos::LowerAscii(dosDir);
  std::string text = cfg::DefaultConfigurationText(false);
  text = cfg::WithValue(text, "Editor", dir + "edit.exe");
  text = cfg::WithValue(text, "ARC", dir + "arc.exe");
  text = cfg::WithValue(text, "ARJ", dir + "arj.exe");
  text = cfg::WithValue(text, "LZH", dir + "lha.exe");
  text = cfg::WithValue(text, "PAK", dir + "pak.exe");
  text = cfg::WithValue(text, "ZIP", dir + "pkzip.exe");
  // The read-only kinds: after ZIP= in [PATHS], and their extensions after OtherArcExt=
  // (8.3 forms: "x.tar.gz" shows as *.GZ, "x.cpio" as *.CPI).
  InsertLineAfter(&text, "ZIP=", "ROARC=" + dir + "anyarc.exe");
  InsertLineAfter(&text, "OtherArcExt=", "ReadOnlyArcExt=tar,tgz,taz,tbz,tb2,txz,tzs,gz,bz2,xz,zst,lz4,z,7z,rar,cab,iso,cpi,deb,rpm,xar");
  // The work directories go under the shared temporary folder rather than the program
  // directory: their paths are part of every archiver command line, and a deep program
  // directory would push those lines past the 128 characters a command may have.
  std::string tempDos;
  if (dos::FromHostPath("/tmp", &tempDos)) {
    const size_t at = text.find("WorkDir=");
    const size_t eol = at == std::string::npos ? at : text.find("\r\n", at);
    if (eol != std::string::npos) text.insert(eol + 2, "TempDir=" + dos::LowerAscii(tempDos) + "\r\n");
  }
  const std::string out = hostDir + "/DROVER.INI";
  std::ofstream f(out, std::ios::binary | std::ios::trunc);
  f << text;
  f.close();
  if (!f) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], out.c_str());
    return 1;
  }
  return 0;
}
