// Making a new, empty table from a structure file: one field per line, the name, a
// ":" and a bracket pair whose inner width is the field length and whose contents
// give the type (C, N, N.2, F, D, L, M, M4).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dbase/dbf_table.h"

namespace dbase {

inline constexpr std::string_view kStructureFileName = "dbfstruc";
inline constexpr std::string_view kCreatingDbfText = " Creating DBF File....";

enum DbfStructureStatus : int {
  kStructureUnbalanced = -210,  // unequal counts of "[" and "]"
  kStructureEmptyName = -211,   // a field line without a name
  kStructureNoFields = -212,    // no field line at all
  kStructureTooLarge = -213,    // header or record size beyond 16 bits
};

struct StructureField {
  std::string name;   // upper case, at most 10 characters
  char type = 'C';
  int length = 1;
  int decimals = 0;
  bool dbase4Memo = false;  // written as M4
};

// Reads the fields of a structure text; 0 or a DbfStructureStatus code.
int ParseStructure(std::string_view text, std::vector<StructureField>* fields);
// The bytes of an empty table with these fields (dated today).
std::string EmptyTableBytes(const std::vector<StructureField>& fields);
// Writes the new empty table described by the structure file. The table is written
// under a temporary name and put in place when complete. Nothing is written when the
// structure is unusable.
int BuildDbfFromStructure(std::string_view tablePath, std::string_view structurePath);

}  // namespace dbase
