// The main sequence (load, show, advance, save) and the one place where every failure is caught.
#include "main/program.h"

#include <algorithm>
#include <new>

#include "catalogue/catalogue.h"
#include "errors/error_trap.h"
#include "errors/run_error.h"
#include "screens/entry_display.h"
#include "screens/setup_menu.h"
#include "selection/advance_selection.h"

namespace zymbles {
namespace {

// The menu holds the lock only to read the header and to save: others may run meanwhile.
int RunMenu(Catalogue& catalogue, Services& services) {
  UnlockCatalogue(catalogue);
  const MenuDecision decision = RunSetupMenu(catalogue, services.console, services.keyboard);
  if (decision.save) {
    // Written only into the file the choice was made on, and only if it still has the entry.
    if (!RelockCatalogue(catalogue) || decision.entry > catalogue.entryCount) {
      catalogue.file->Close();
      services.console.Message(kCatalogueChangedMessage);
      return kFailureStatus;
    }
    catalogue.currentEntry = decision.entry;
    catalogue.method = decision.method;
    SaveState(catalogue);
  }
  ShowMenuClosing(decision.save, services.console);
  return decision.signal != 0 ? kSignalStatusBase + decision.signal : 0;
}

// The run up to its end; returns the exit status.
int RunToEnd(std::string_view commandTail, Services& services) {
  Catalogue catalogue = LoadCatalogue(services.files);
  int status = 0;
  if (WantsSetupMenu(commandTail)) {
    status = RunMenu(catalogue, services);
    if (status == kFailureStatus) return status;
  } else {
    ShowEntry(catalogue, catalogue.currentEntry, services.console);
    // Only an entry that reached the screen moves the position on.
    services.console.Flush();
    catalogue.currentEntry = AdvanceSelection(catalogue, services.clock);
    SaveState(catalogue);
  }
  catalogue.file->Close();
  services.console.Flush();
  if (status != 0) return status;
  const int signal = PauseIfRequested(commandTail, services.keyboard);
  return signal != 0 ? kSignalStatusBase + signal : 0;
}

// The one trap: runs the body and turns whatever ends it early into its message and status.
template <typename Body>
int Trapped(Services& services, Body body) {
  int status = kFailureStatus;
  try {
    status = body();
  } catch (const RunError& error) {
    services.console.Message(ErrorMessage(error).Text());
  } catch (const CatalogueDamaged&) {
    services.console.Message(kDamageMessage);
  } catch (const std::bad_alloc&) {
    services.console.Message(ErrorMessage(errors::kOutOfMemory).Text());
  } catch (const std::exception&) {
    // No service raises anything else; should one, the run still ends through the trap.
    services.console.Message(ErrorMessage(errors::kInternalError).Text());
  }
  services.console.Release();
  return status;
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

int Main(int argc, const char* const* argv, Services& services, MenuCheck menuMayOpen) {
  return Trapped(services, [&] {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + std::max(argc, 0));
    const std::string commandTail = CommandTail(arguments);
    if (menuMayOpen != nullptr && WantsSetupMenu(commandTail) && !menuMayOpen()) return kFailureStatus;
    return RunToEnd(commandTail, services);
  });
}

int Main(std::string_view commandTail, Services& services) {
  return Trapped(services, [&] { return RunToEnd(commandTail, services); });
}

}  // namespace zymbles
