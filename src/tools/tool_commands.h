// The tool's four commands: build, list, state and check.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "services/file_system.h"

namespace zymbles {

struct ToolOptions {
  std::optional<std::string> file;  // the catalogue: build's -o, the others' FILE
  std::string source;               // build's SOURCE; "-" is standard input
  std::optional<long> entry;        // --entry
  std::optional<int> method;        // --method, as its number
  bool fit = false;                 // build's --fit
};

// Each returns the exit status; problems are written to err, ToolFailure is raised for
// a failure that ends the command.
int RunBuild(const ToolOptions& options, FileSystem& fileSystem, std::ostream& err);
int RunList(const ToolOptions& options, FileSystem& fileSystem, std::ostream& out, std::ostream& err);
int RunState(const ToolOptions& options, FileSystem& fileSystem, std::ostream& out, std::ostream& err);
int RunCheck(const ToolOptions& options, FileSystem& fileSystem, std::ostream& out);

// "incrementing", "decrementing", "random"; any other number as its digits.
std::string MethodName(int method);
// The method's number for its name in any case, or for the start of only one name; or nothing.
std::optional<int> MethodForName(std::string_view name);

}  // namespace zymbles
