// The arj.exe command line: l/v list, e/x extract, t test, d delete, a/u/f/m add,
// c comment (-z file), y copy (with -je or -je1 into a self-extracting program).
// Switches follow "-" and may be joined ("-eaym3wC:"): e no paths, a and y accepted,
// m<0-4> method, jm best compression, je[1] self-extracting, w<dir> work directory
// (taken to the end of the switch), z<file> comment file (likewise). Never asks.
#pragma once

#include <string>
#include <vector>

namespace arj {

// args without the program name. Exit code: 0 done, 1 some members failed, 2 nothing
// done (bad command line, missing or damaged archive).
int ArjMain(const std::vector<std::string>& args);

constexpr char kSfxStubName[] = "arjsfx.stub";
constexpr char kSfxMarker[] = "aRJsfX";

}  // namespace arj
