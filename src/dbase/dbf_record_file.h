// The record file: the current record of the open table as a small text file for the
// outside editor, and reading it back into the table. Its first line carries the
// marker that keeps, deletes, undeletes or appends the record.
#pragma once

#include <string>
#include <string_view>

#include "dbase/dbf_table.h"

namespace dbase {

inline constexpr std::string_view kRecordFileName = "dbfrec";
inline constexpr std::string_view kMarkerKeep = "<< >>";
inline constexpr std::string_view kMarkerDeleted = "<<->>";
inline constexpr std::string_view kMarkerAppend = "<<+>>";

// What ReadRecordFile did to the table.
enum class RecordFileAction { kNothing, kWritten, kAppended };

// The record file's text for the current record (lines end with CR LF).
std::string RecordFileText(const DbfTable& table, std::string_view record);
// Writes the current record into the record file at path (created or replaced).
int WriteRecordFile(const DbfTable& table, std::string_view path);
// Reads the record file back and updates the table: the current record, or a new
// last record for the append marker (the current record number then names it). An
// unknown marker writes nothing. A failed append puts the table back as it was.
int ReadRecordFile(DbfTable* table, std::string_view path, RecordFileAction* action = nullptr);
// The record as the record file's lines change it, and the marker read from line 1
// (control characters as blanks, at most 5 characters). Pure; used by ReadRecordFile.
std::string ApplyRecordFileText(const DbfTable& table, std::string_view text, std::string record,
                                std::string* marker);

}  // namespace dbase
