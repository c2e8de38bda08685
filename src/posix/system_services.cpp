// What a POSIX program's main asks of the system besides the four services.
#include "posix/system_services.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "errors/run_outcome.h"
#include "posix/coverage_counters.h"
#include "posix/terminal_mode.h"
#include "posix/write_all.h"

namespace zymbles {

// Reports a failed terminal restore, classifies standard output for the menu, and ends the process
// by a signal. Messages go straight to the descriptor through WriteAll, past the console's buffer.
// EndAsSignalled runs no destructors or exit handlers, so RestoreTerminal has to come before it.
bool SystemServices::RestoreTerminal() {
  const int failure = keyboard.Restore();
  if (failure == 0) return true;
  char message[256];
  const int length = std::snprintf(message, sizeof message,
                                   "zymbles: could not restore the terminal's settings: %s; run \"stty sane\"\n",
                                   std::strerror(failure));
  // snprintf returns the length the whole message would have had, so a cut one is held to the 255
  // characters stored.
  if (length > 0) WriteToStandardError({message, std::min(sizeof message - 1, static_cast<std::size_t>(length))});
  return false;
}

MenuTerminal MenuTerminalKind() {
  if (!IsTerminalDescriptor(STDOUT_FILENO)) return MenuTerminal::kNotATerminal;
  const char* type = std::getenv("TERM");
  // Tested before the string_view is made, which must not be built from a null pointer.
  if (type == nullptr) return MenuTerminal::kTypeUnset;
  const std::string_view name = type;
  if (name.empty()) return MenuTerminal::kTypeEmpty;
  return name == "dumb" ? MenuTerminal::kTypeDumb : MenuTerminal::kUsable;
}

void WriteToStandardError(std::string_view text) { WriteAll(STDERR_FILENO, text); }

void EndAsSignalled(int signalNumber) {
  // A signal the parent had ignored (nohup) stays ignored: the program only exits.
  struct sigaction current {};
  if (sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
    WriteCoverageCounters();
    _exit(kSignalStatusBase + signalNumber);
  }
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signalNumber, &byDefault, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  // A signal still blocked would stay pending after raise, and the program would end by the exit
  // below instead.
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  // Comes before raise, since a default action that ends the process lets nothing after it run.
  WriteCoverageCounters();
  raise(signalNumber);
  // Reached only when the signal did not end the process; for SIGINT (2) the status is 130.
  _exit(kSignalStatusBase + signalNumber);
}

}  // namespace zymbles
