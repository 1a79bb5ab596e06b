#include "cli/options.h"
#include "platform/platform.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  platform::openMissingStandardStreams();
  shell::runProgram(cli::parseOptions(argc, argv));
}
