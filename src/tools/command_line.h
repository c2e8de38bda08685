// The tool's command line: the command, its file arguments and switches.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "services/file_system.h"

namespace zymbles {

extern const char* const kToolUsage;

// Runs zymbledat with these arguments (the program name left out); returns the exit status:
// 0 done, 1 failed (message on err), 2 the command line was wrong.
int RunZymbledat(const std::vector<std::string>& arguments, FileSystem& fileSystem, std::ostream& out,
                 std::ostream& err);

}  // namespace zymbles
