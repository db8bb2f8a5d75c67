// Path arguments of the archiver programs. The main program hands them DOS paths
// ("C:\TMP\)$(\rsp", "data.zip", "\pkunzip.exe"); they reach the host through the drive
// map. A path that starts with "/" is taken as a host path, so the programs can also be
// used from a Linux shell.
#pragma once

#include <string>
#include <string_view>

namespace common {

// Sets the drive map up once (DROVER_DRIVES, host working directory).
void InitDosArgs();

// DOS path (or host path, see above) -> host path. Returns 0 or a DOS error code.
// A relative name without backslash or drive that exists on the host exactly as
// written, or that DOS cannot spell, is taken as a host name in the current directory,
// so long host names given by a user keep working.
int ArgToHostPath(std::string_view arg, std::string* hostOut);

// A drive text such as "C:" (the temporary drive of some options): true when the text
// is a letter and a colon, nothing more.
bool IsDriveText(std::string_view text);

// Directory of the running program on the host, ending with "/".
std::string ProgramHostDir();

}  // namespace common
