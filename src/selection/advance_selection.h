// Choosing the entry for the next run after a normal run, by the saved method: a pure computation.
#pragma once

#include <cstdint>

#include "catalogue/catalogue.h"
#include "services/clock.h"

namespace zymbles {

// One step through a catalogue of count entries, wrapping at either end.
std::int16_t StepUp(std::int16_t currentEntry, int count);
std::int16_t StepDown(std::int16_t currentEntry, int count);

// The entry that follows currentEntry by method. A catalogue is taken to hold at most
// kMaxStoredEntry entries, so the result can always be stored and read back.
std::int16_t NextEntry(std::int16_t currentEntry, Method method, std::int16_t entryCount, Clock& clock);

// The entry a normal run leaves for the next one: the catalogue's entry moved on by its method.
std::int16_t AdvanceSelection(const Catalogue& catalogue, Clock& clock);

}  // namespace zymbles
