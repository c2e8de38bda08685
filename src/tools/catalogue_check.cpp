// The catalogue check: length, count, header and every entry's bytes.
#include "tools/catalogue_check.h"

#include "catalogue/catalogue_format.h"
#include "tools/catalogue_image.h"

namespace zymbles {
namespace {

// Gathers problems as lines of text and goes on after each, so one run tells all it can find.
// CheckCatalogue judges the length first, then the entry count, the header and last the stored
// bytes of the entries; a bad length or an unreadable header adds its line and the later steps
// still run. NotACatalogue asks only about length and header, through the same helper and
// constant, which keeps the two wordings alike.
std::string Number(long value) { return std::to_string(value); }

std::string LengthProblem(std::uint64_t length) {
  const std::uint64_t rest = length % kRecordLength;
  if (rest == 0) return "";
  return "the length, " + std::to_string(length) + " bytes, is not whole " + Number(kRecordLength) +
         "-byte records; the last " + std::to_string(rest) + " bytes are never read";
}

}  // namespace

std::size_t FirstUnscramblable(std::string_view stored) {
  for (std::size_t i = 0; i < stored.size(); ++i) {
    // The cast matters where char is signed: a byte above 127 would compare as negative and be
    // missed. Returning i + 1 keeps 0 free for "none".
    if (static_cast<unsigned char>(stored[i]) > kScrambleKey) return i + 1;
  }
  return 0;
}

std::vector<std::string> NotACatalogue(std::uint64_t length, const CatalogueRecord& header) {
  std::vector<std::string> problems;
  if (std::string problem = LengthProblem(length); !problem.empty()) problems.push_back(std::move(problem));
  if (!ReadableState(header)) problems.emplace_back(kUnreadableHeader);
  return problems;
}

std::vector<std::string> CheckCatalogue(std::string_view image) {
  std::vector<std::string> problems;
  if (std::string problem = LengthProblem(image.size()); !problem.empty()) problems.push_back(std::move(problem));
  const int entryCount = ImageEntryCount(image);
  if (entryCount < 1) {
    problems.push_back("no entries: the count is " + Number(entryCount) +
                       "; a catalogue needs the header, at least one entry and the record after the last one (" +
                       Number(3 * kRecordLength) + " bytes or more)");
  }
  const auto state = ReadableState(ImageHeader(image));
  if (!state) {
    problems.emplace_back(kUnreadableHeader);
  } else {
    // With a count below 1 no entry number could be in range, and the count has its own line
    // already, so the range is tested only for a positive count.
    if (entryCount >= 1 && (state->currentEntry < 1 || state->currentEntry > entryCount)) {
      problems.push_back("the header's current entry, " + Number(state->currentEntry) + ", is outside 1 to " +
                         Number(entryCount));
    }
    if (state->method < kIncrementing || state->method > kRandom) {
      problems.push_back("the header's method, " + Number(state->method) + ", is not 0, 1 or 2");
    }
  }
  // A count below 1 skips the loop, so no record is asked for that the image lacks.
  for (int n = 1; n <= entryCount; ++n) {
    const std::string_view record = ImageEntryRecord(image, n);
    const struct {
      const char* field;
      std::string_view stored;
    } fields[] = {{"stem", record.substr(0, kNameLength)}, {"description", record.substr(kNameLength)}};
    // Only the first bad byte of a field is told, so an entry adds two lines at most.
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
