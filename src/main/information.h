// The command lines that ask about the program instead of running it: -h/--help and -V/--version.
#pragma once

#include <string_view>

#include "services/console.h"

namespace zymbles {

// The usage or the version line when the one argument is "-h", "--help", "/?", "-V" or "--version";
// empty for every other command line, which runs the program as usual.
// Needs no allocation, so it may come before anything else.
std::string_view InformationFor(int argc, const char* const* argv);

// Writes the text to standard output; returns the exit status (1 when it cannot be written).
int ShowInformation(std::string_view text, Console& console);

}  // namespace zymbles
