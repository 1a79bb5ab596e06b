#include "cli/options.h"
#include "shell/startup.h"

int main(int argc, char** argv) { shell::runProgram(cli::parseOptions(argc, argv)); }
