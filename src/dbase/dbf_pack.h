// Packing a table: the records that carry the deletion flag are removed and the file
// is shortened, with an optional backup copy that lives while the pack runs.
#pragma once

#include <string>
#include <string_view>

#include "dbase/dbf_progress.h"

namespace dbase {

inline constexpr std::string_view kCreatingBackupText = " Creating DBF Backup....";
inline constexpr std::string_view kPackingText = " Packing DBF File....";
inline constexpr int kPackPercentColumn = 22;

// The table path without its extension (the part after the last "." that follows
// the last backslash), followed by ".bak".
std::string BackupPath(std::string_view tablePath);

// Packs the table at tablePath. packBackup is the DBFPackBackup setting: above 0 a
// backup is made first; with 1 a backup that could not be made stops the pack with
// 61 (" Disk Full"), with 2 or more the pack goes on without it. A file already at the
// backup name is replaced only when progress.ReplaceOther says so; kept, it stops the
// pack with 1 (kDbfBackupNameKept) and means no backup with 2. The packed table is
// written beside the old one and put in its place in one step, so a failure at any
// point leaves the old table as it was. Returns 0, 61 for the missing backup, or the
// error of opening the table or writing the packed one.
int PackTable(std::string_view tablePath, int packBackup, const DbfProgress& progress = {});

}  // namespace dbase
