// The program's one pass: load the catalogue, show and advance or run the setup menu, close, pause.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "services/keyboard.h"
#include "services/services.h"

namespace zymbles {

// Main's status for a run a signal ended: this plus the signal's number.
constexpr int kSignalStatusBase = 128;

// The arguments joined with single blanks, leading blanks removed, a to z upper-cased.
std::string CommandTail(const std::vector<std::string>& arguments);

// Whether the tail asks for the setup menu ("/S" anywhere in it).
bool WantsSetupMenu(std::string_view commandTail);

// Waits as "/P" in the tail asks, or returns at once. Returns the number of a signal
// that ended the wait, else 0.
int PauseIfRequested(std::string_view commandTail, Keyboard& keyboard);

// Runs the program on the command tail; returns the exit status.
int Main(std::string_view commandTail, Services& services);

}  // namespace zymbles
