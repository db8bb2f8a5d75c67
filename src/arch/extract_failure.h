// Why a member did not come out of its archive, when the archiver's listing said so
// beside the member's full name (" (not a plain file)" for a link or a device): the
// message then names that reason instead of a full disk or a bad archive.
#pragma once

#include <string>
#include <vector>

#include "arch/archive_levels.h"

namespace arch {

// The message code for a failed extraction of `members`: the reason the listing gave
// for one of them, else -123 (" Error Extracting (Disk Full Or Bad Archive)").
int ExtractFailureMessage(const LevelState& level, const std::vector<std::string>& members);

}  // namespace arch
