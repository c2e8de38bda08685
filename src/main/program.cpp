// The main sequence (load, show, advance, save) and the one place where every failure is caught.
#include "main/program.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "catalogue/catalogue.h"
#include "errors/error_trap.h"
#include "errors/run_error.h"
#include "main/arguments.h"
#include "screens/entry_display.h"
#include "screens/setup_menu.h"
#include "selection/advance_selection.h"
#include "services/text.h"

namespace zymbles {
namespace {

// The menu holds the lock only to read the header and to save: others may run meanwhile.
RunOutcome RunMenu(Catalogue& catalogue, Services& services) {
  UnlockCatalogue(catalogue);
  const MenuDecision decision = RunSetupMenu(catalogue, services.console, services.keyboard);
  if (decision.save) {
    // Written only into the file the choice was made on, and only if it still has the entry.
    if (!RelockCatalogue(catalogue) || decision.entry > catalogue.entryCount) {
      catalogue.file->Close();
      services.console.Message(kCatalogueChangedMessage);
      return RunOutcome::Exited(kFailureStatus);
    }
    catalogue.currentEntry = decision.entry;
    catalogue.method = decision.method;
    SaveState(catalogue);
  }
  ShowMenuClosing(decision.save, services.console);
  return decision.signal != 0 ? RunOutcome::Signalled(decision.signal) : RunOutcome::Exited(0);
}

// The run up to its end.
RunOutcome RunCatalogue(std::string_view commandTail, const CatalogueName& name, CataloguePlace& place,
                        Services& services) {
  Catalogue catalogue = LoadCatalogue(services.files, name, place);
  RunOutcome outcome;
  if (WantsSetupMenu(commandTail)) {
    outcome = RunMenu(catalogue, services);
    // A menu that could not save has closed the file and told why.
    if (outcome.Failed()) return outcome;
  } else {
    ShowEntry(catalogue, catalogue.currentEntry, services.console);
    // Only an entry that reached the screen moves the position on.
    services.console.Flush();
    catalogue.currentEntry = AdvanceSelection(catalogue, services.clock);
    SaveState(catalogue);
  }
  catalogue.file->Close();
  place.inUse = false;
  services.console.Flush();
  // A signal that ended the menu ends the run before the pause.
  if (outcome.EndedBySignal()) return outcome;
  const int signal = PauseIfRequested(commandTail, services.keyboard);
  return signal != 0 ? RunOutcome::Signalled(signal) : RunOutcome::Exited(0);
}

// A failure that names the catalogue gets its absolute names here, before the trap, which must
// not allocate; should that run out of memory, the run ends with the memory message alone.
RunOutcome RunToEnd(std::string_view commandTail, const CatalogueName& name, CataloguePlace& place, Services& services) {
  try {
    return RunCatalogue(commandTail, name, place, services);
  } catch (const RunError&) {
    MakePlaceAbsolute(services.files, place);
    throw;
  } catch (const CatalogueDamaged&) {
    MakePlaceAbsolute(services.files, place);
    throw;
  }
}

// The fixed message, which scripts may match, and the line on the catalogue and the reason after
// it, told in one piece and without the heap.
void TellFailure(Console& console, std::string_view fixed, const TrapMessage& line) {
  std::array<char, 2 * TrapMessage::kCapacity> text{};
  fixed = fixed.substr(0, TrapMessage::kCapacity);
  std::memcpy(text.data(), fixed.data(), fixed.size());
  std::memcpy(text.data() + fixed.size(), line.Text().data(), line.Text().size());
  console.Message({text.data(), fixed.size() + line.Text().size()});
}

// The one trap: runs the body and turns whatever ends it early into its message and a failure.
template <typename Body>
RunOutcome Trapped(Services& services, const CataloguePlace& place, Body body) {
  RunOutcome outcome = RunOutcome::Exited(kFailureStatus);
  try {
    // Into a value of its own first: a compiler may hand outcome itself to the body as its
    // return slot, which the body may write before it raises; the failure's outcome must stay.
    const RunOutcome completed = body();
    outcome = completed;
  } catch (const RunError& error) {
    TellFailure(services.console, ErrorMessage(error).Text(), ReasonLine(error, place));
  } catch (const CatalogueDamaged&) {
    TellFailure(services.console, kDamageMessage, DamageLine(place));
  } catch (const std::bad_alloc&) {
    services.console.Message(ErrorMessage(errors::kOutOfMemory).Text());
  } catch (const std::exception&) {
    // No service raises anything else; should one, the run still ends through the trap.
    services.console.Message(ErrorMessage(errors::kInternalError).Text());
  }
  services.console.Release();
  return outcome;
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
  std::transform(tail.begin(), tail.end(), tail.begin(), AsciiUpper);
  return tail;
}

RunOutcome Main(int argc, const char* const* argv, Services& services, MenuCheck menuMayOpen) {
  CataloguePlace place;
  return Trapped(services, place, [&] {
    const std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + std::max(argc, 0));
    const Arguments arguments = ReadArguments(words, services.files);
    if (!arguments.refusal.empty()) {
      services.console.Message(arguments.refusal);
      return RunOutcome::Exited(kUsageStatus);
    }
    if (menuMayOpen != nullptr && WantsSetupMenu(arguments.commandTail) && !menuMayOpen()) {
      return RunOutcome::Exited(kFailureStatus);
    }
    return RunToEnd(arguments.commandTail, arguments.catalogue, place, services);
  });
}

}  // namespace zymbles
