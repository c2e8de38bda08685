// The main sequence and the one place where every failure is caught.
#include "main/program.h"

#include <algorithm>
#include <new>

#include "catalogue/catalogue.h"
#include "errors/error_trap.h"
#include "screens/entry_display.h"
#include "screens/setup_menu.h"
#include "selection/advance_selection.h"
#include "errors/run_error.h"

namespace zymbles {
namespace {

// The run up to its end; returns the signal that cut it short, or 0.
int RunToEnd(std::string_view commandTail, Services& services) {
  Catalogue catalogue = LoadCatalogue(services.files);
  if (WantsSetupMenu(commandTail)) {
    if (const int signal = RunSetupMenu(catalogue, services.console, services.keyboard)) return signal;
  } else {
    ShowEntry(catalogue, services.console);
    // Only an entry that reached the screen moves the position on.
    services.console.Flush();
    AdvanceSelection(catalogue, services.clock);
  }
  catalogue.file->Close();
  services.console.Flush();
  return PauseIfRequested(commandTail, services.keyboard);
}

}  // namespace

bool WantsSetupMenu(std::string_view commandTail) { return commandTail.find("/S") != std::string_view::npos; }

std::string CommandTail(const std::vector<std::string>& arguments) {
  std::string tail;
  for (const std::string& argument : arguments) {
    if (!tail.empty()) tail += ' ';
    tail += argument;
  }
  tail.erase(0, std::min(tail.find_first_not_of(' '), tail.size()));
  for (char& c : tail) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return tail;
}

int Main(std::string_view commandTail, Services& services) {
  int status = 0;
  try {
    if (const int signal = RunToEnd(commandTail, services)) status = kSignalStatusBase + signal;
  } catch (const RunError& error) {
    status = ErrorTrap(error.Number(), services.console);
  } catch (const CatalogueDamaged&) {
    services.console.Message(kDamageMessage);
    status = kFailureStatus;
  } catch (const std::bad_alloc&) {
    status = ErrorTrap(errors::kOutOfMemory, services.console);
  } catch (const std::exception&) {
    // No service raises anything else; should one, the run still ends through the trap.
    status = ErrorTrap(errors::kInternalError, services.console);
  }
  services.console.Release();
  return status;
}

}  // namespace zymbles
