/*
 * Passes the command-line arguments, without the program name, to LhaMain.
 */
#include "lzh/lha_program.h"

int main(int argc, char** argv) {
  return lzh::LhaMain(std::vector<std::string>(argv + 1, argv + argc));
}
