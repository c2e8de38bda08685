// The C++ run-time's handler for an exception that escapes: abort, without the verbose report.
#include <cstdlib>
#include <exception>

// Linked in with a static libstdc++ only (cmake/lean_run_time.cmake). Defining the run-time's
// own handler variable keeps its verbose handler out of the program, and with it the demangler
// and the stdio calls it writes with: seven fewer imports for the loader to bind at every start.
// The trap catches every failure, so nothing is lost: an escape is a fault, and abort reports it.
namespace __cxxabiv1 {
std::terminate_handler __terminate_handler = std::abort;
}  // namespace __cxxabiv1
