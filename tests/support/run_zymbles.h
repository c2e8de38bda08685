// zymbles' entry point called in memory as a shell would call it, on one word of switches.
#pragma once

#include <string>
#include <string_view>

#include "main/program.h"

namespace zymbles::testing {

// Runs zymbles with its name and, unless they are empty, the switches as one word ("/S /P9").
inline RunOutcome RunZymbles(std::string_view switches, Services& services) {
  const std::string word(switches);
  const char* const argv[] = {"zymbles", word.c_str()};
  return Main(switches.empty() ? 1 : 2, argv, services);
}

}  // namespace zymbles::testing
