// The built zymbledat run in a temporary folder, and the names that folder holds after it.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace zymbles::testing {

inline RunResult Tool(const TempFolder& folder, const std::vector<std::string>& arguments, const std::string& input = "") {
  return RunProgram(ZYMBLEDAT_BIN, folder.Path(), arguments, input);
}

inline std::set<std::string> NamesIn(const TempFolder& folder) {
  std::set<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(folder.Path())) names.insert(item.path().filename());
  return names;
}

}  // namespace zymbles::testing
