// The catalogue check: length, count, header and every entry's bytes.
#include "tools/catalogue_check.h"

#include "catalogue/catalogue_format.h"
#include "tools/catalogue_image.h"

namespace zymbles {
namespace {

std::string Number(long value) { return std::to_string(value); }

}  // namespace

std::size_t FirstUnscramblable(std::string_view stored) {
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (static_cast<unsigned char>(stored[i]) > kScrambleKey) return i + 1;
  }
  return 0;
}

std::vector<std::string> CheckCatalogue(std::string_view image) {
  std::vector<std::string> problems;
  if (const std::size_t rest = image.size() % kRecordLength; rest != 0) {
    problems.push_back("the length, " + Number(static_cast<long>(image.size())) + " bytes, is not whole " +
                       Number(kRecordLength) + "-byte records; the last " + Number(static_cast<long>(rest)) +
                       " bytes are never read");
  }
  const int entryCount = ImageEntryCount(image);
  if (entryCount < 1) {
    problems.push_back("no entries: the count is " + Number(entryCount) +
                       "; a catalogue needs the header, at least one entry and the record after the last one (" +
                       Number(3 * kRecordLength) + " bytes or more)");
  }
  const auto state = ReadableState(ImageHeader(image));
  if (!state) {
    problems.push_back("the header's entry number or method cannot be read as a number");
  } else {
    if (entryCount >= 1 && (state->currentEntry < 1 || state->currentEntry > entryCount)) {
      problems.push_back("the header's current entry, " + Number(state->currentEntry) + ", is outside 1 to " +
                         Number(entryCount));
    }
    if (state->method < kIncrementing || state->method > kRandom) {
      problems.push_back("the header's method, " + Number(state->method) + ", is not 0, 1 or 2");
    }
  }
  for (int n = 1; n <= entryCount; ++n) {
    const std::string_view record = ImageEntryRecord(image, n);
    const struct {
      const char* field;
      std::string_view stored;
    } fields[] = {{"stem", record.substr(0, kNameLength)}, {"description", record.substr(kNameLength)}};
    for (const auto& [field, stored] : fields) {
      if (const std::size_t at = FirstUnscramblable(stored); at != 0) {
        problems.push_back("entry " + Number(n) + ": the " + field + " holds a byte (255) that cannot be unscrambled, at character " +
                           Number(static_cast<long>(at)));
      }
    }
  }
  return problems;
}

}  // namespace zymbles
