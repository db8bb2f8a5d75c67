// The dBASE commands that need the screen: the information window of the open table
// and the creation of a new table from a structure typed in the editor.
#pragma once

#include "cfg/settings.h"
#include "dbase/dbf_table.h"

namespace dbscreens {

// CTRL+F1 in dBASE mode: the header and the fields in a scrolling window.
void ShowDbfInformation(const cfg::Settings& s, const dbase::DbfTable& dbf);
// CTRL+B: name, structure file in the editor, question, new table.
void CreateDbfCommand(const cfg::Settings& s);

}  // namespace dbscreens
