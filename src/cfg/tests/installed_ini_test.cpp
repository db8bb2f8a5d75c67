// The DROVER.INI the build puts beside the programs: the default file with the editor
// and the archivers naming the program directory's own programs.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cfg/default_file.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_names.h"

namespace {

TEST(InstalledIni, DefaultFileWithTheProjectsPrograms) {
  std::ifstream f(std::string(DROVER_BIN_DIR) + "/DROVER.INI", std::ios::binary);
  ASSERT_TRUE(f) << "the build writes " << DROVER_BIN_DIR << "/DROVER.INI";
  std::stringstream ss;
  ss << f.rdbuf();
  const std::string installed = ss.str();
  dos::InitDrives();
  std::string dir;
  ASSERT_TRUE(dos::FromHostPath(DROVER_BIN_DIR, &dir));
  dir += "\\";
  std::string want = cfg::DefaultConfigurationText(false);
  for (auto [key, program] : {std::pair{"Editor", "edit.exe"}, {"ARC", "arc.exe"}, {"ARJ", "arj.exe"},
                              {"LZH", "lha.exe"}, {"PAK", "pak.exe"}, {"ZIP", "pkzip.exe"}}) {
    want = cfg::WithValue(want, key, dos::LowerAscii(dir) + program);
    std::string host;
    ASSERT_EQ(dos::ToHostPath(dir + program, &host), 0);
    EXPECT_EQ(host, std::string(DROVER_BIN_DIR) + "/" + program);
  }
  // The reader of the read-only archive kinds, after ZIP=, and its extensions after
  // OtherArcExt=.
  auto after = [&](const std::string& key, const std::string& line) {
    want.insert(want.find("\r\n", want.find("\r\n" + key) + 2) + 2, line + "\r\n");
  };
  after("ZIP=", "ROARC=" + dos::LowerAscii(dir) + "anyarc.exe");
  after("OtherArcExt=", "ReadOnlyArcExt=tar,tgz,taz,tbz,tb2,txz,tzs,gz,bz2,xz,zst,lz4,z,7z,rar,cab,iso,cpi,deb,rpm,xar");
  // The work directories go under /tmp, right after the WorkDir line.
  want.insert(want.find("\r\n", want.find("WorkDir=")) + 2, "TempDir=c:\\tmp\r\n");
  EXPECT_EQ(installed, want);
}

}  // namespace
