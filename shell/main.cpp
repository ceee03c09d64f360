// zun: plays the show found in the working directory (loose files and/or zun.pak).

#include <cstdio>

#include "shell/options.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  const Options options = parseOptions(argc, argv);
  switch (options.action) {
    case OptionAction::help:
      std::fputs(usageText(), stdout);
      return 0;
    case OptionAction::version:
      std::printf("zun %s\n", ZUN_VERSION);
      return 0;
    case OptionAction::usageError:
      std::fprintf(stderr, "zun: %s\n%s", options.error.c_str(), usageText());
      return 2;
    case OptionAction::run:
      break;
  }
  runDemo(options);
}
