// The two command lines that ask about the program instead of running it: --help and --version.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "services/console.h"

namespace zymbles {

// The usage or the version line when the arguments are exactly "--help" or "--version";
// empty for every other command line, which runs the program as usual.
std::string_view InformationFor(const std::vector<std::string>& arguments);

// Writes the text to standard output; returns the exit status (1 when it cannot be written).
int ShowInformation(std::string_view text, Console& console);

}  // namespace zymbles
