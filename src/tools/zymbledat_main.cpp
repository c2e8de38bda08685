// zymbledat: makes, lists, inspects and checks zymbles catalogues.
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "errors/run_outcome.h"
#ifdef _WIN32
#include "windows/system_services.h"
#else
#include "posix/system_services.h"
#endif
#include "tools/command_line.h"

int main(int argc, char** argv) {
  int status = 0;
  try {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : argc), argv + argc);
    zymbles::SystemServices system;
    status = zymbles::RunZymbledat(arguments, system.files, system.console, std::cerr);
  } catch (const std::bad_alloc&) {
    // The command itself reports its own; this is the argument list, before any file is touched.
    std::cerr << "zymbledat: out of memory\n";
    return zymbles::kFailureStatus;
  }
  return status;
}
