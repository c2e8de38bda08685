// Incrementing, decrementing and random choice of the next entry.
#include "selection/advance_selection.h"

#include <algorithm>
#include <string>

#include "selection/random_source.h"
#include "services/numbers.h"

namespace zymbles {
namespace {

// Picks the next entry from the current one, the method and the count. AdvanceSelection hands the
// catalogue's fields to NextEntry, which caps the count, then steps by one with wrapping or draws
// at random. Only the random path reads the clock, and the catalogue itself is not changed.
constexpr int kSeedOffset = -1993;

std::int16_t RandomEntry(std::int16_t currentEntry, Method method, int count, Clock& clock) {
  const std::string time = clock.TimeOfDay();
  // The last two characters are the seconds: "12:34:56" gives 56.
  const double seconds = ReadNumber(std::string_view(time).substr(time.size() >= 2 ? time.size() - 2 : 0));
  const double seed = static_cast<double>((method + 1) * currentEntry) + seconds + kSeedOffset;
  // A fresh source each time, so the same entry, method and second give the same draw.
  RandomSource source;
  source.Reseed(seed);
  const double r = source.Draw();
  // r is below 1, so the result runs from 1 to count: 0.5 with 10 entries gives 6.
  return static_cast<std::int16_t>(static_cast<int>(r * count) + 1);
}

}  // namespace

std::int16_t StepUp(std::int16_t currentEntry, int count) {
  return static_cast<std::int16_t>(currentEntry + 1 > count ? 1 : currentEntry + 1);
}

std::int16_t StepDown(std::int16_t currentEntry, int count) {
  // An entry beyond count comes back into range: 12 of 10 steps to 10, not 11.
  return static_cast<std::int16_t>(currentEntry - 1 < 1 ? count : std::min(currentEntry - 1, count));
}

std::int16_t NextEntry(std::int16_t currentEntry, Method method, std::int16_t entryCount, Clock& clock) {
  const int count = HighestStorableEntry(entryCount);
  switch (method) {
    case kIncrementing:
      return StepUp(currentEntry, count);
    case kDecrementing:
      return StepDown(currentEntry, count);
    case kRandom:
      return RandomEntry(currentEntry, method, count, clock);
    default:
      return currentEntry;
  }
}

std::int16_t AdvanceSelection(const Catalogue& catalogue, Clock& clock) {
  return NextEntry(catalogue.currentEntry, catalogue.method, catalogue.entryCount, clock);
}

}  // namespace zymbles
