// The tool's command line: the command, its file arguments and switches.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "services/console.h"
#include "services/file_system.h"

namespace zymbles {

extern const char* const kToolUsage;

// Runs zymbledat with these arguments (the program name left out); returns the exit status:
// 0 done, 1 failed (message on err), 2 the command line was wrong.
int RunZymbledat(const std::vector<std::string>& arguments, FileSystem& fileSystem, std::ostream& out,
                 std::ostream& err);

// The same, with standard output written through the console: a failure to write it is told
// as zymbles tells it, with the system's reason, and the status is 1.
int RunZymbledat(const std::vector<std::string>& arguments, FileSystem& fileSystem, Console& console,
                 std::ostream& err);

}  // namespace zymbles
