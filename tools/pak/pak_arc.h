// pak.exe on its own archives and on ARC archives (the same member format): the
// listing and the self-extracting program.
#pragma once

#include <string>

#include "arc/arc_tool.h"

namespace pak {

int ArcList(const arc::ToolContext& ctx, const arc::Archive& archive, const std::string& title);

// Writes the archive's self-extracting program beside it ("name.exe"); the text the
// main program recognises lies in its first 7000 bytes.
int MakeSelfExtracting(const arc::ToolContext& ctx, const std::string& host, const arc::Archive& archive);

}  // namespace pak
