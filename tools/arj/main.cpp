/*
 * Hands ArjMain the arguments without the program name and returns its result.
 */
#include "arj/arj_program.h"

int main(int argc, char** argv) {
  return arj::ArjMain(std::vector<std::string>(argv + 1, argv + argc));
}
