// The catalogue file's layout: fixed 84-byte records, a plain header record, scrambled entries.
// man/zymble.dat.5 documents it byte by byte.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zymbles {

constexpr std::size_t kRecordLength = 84;
constexpr std::size_t kNameLength = 13;  // offset 0: the stem, or the header's state text
constexpr std::size_t kTextLength = 71;  // offset 13: the description, or the header's banner
constexpr std::size_t kEntryDigits = 4;  // header characters 1-4: the current entry
constexpr std::size_t kMethodColumn = 5;  // header character 6: the method's digit
// A stored byte s stands for the code kScrambleKey - s; the byte 255 stands for nothing.
constexpr int kScrambleKey = 254;
// The header keeps kEntryDigits characters for the entry, so no larger number can be stored.
constexpr int kMaxStoredEntry = [] {
  int highest = 1;
  for (std::size_t digit = 0; digit < kEntryDigits; ++digit) highest *= 10;
  return highest - 1;
}();
// The last entry of a catalogue of entryCount entries that its header can keep as the current one.
constexpr int HighestStorableEntry(int entryCount) { return entryCount < kMaxStoredEntry ? entryCount : kMaxStoredEntry; }

constexpr std::string_view kCatalogueName = "zymble.dat";
// Written into the header record on every save; never read.
constexpr std::string_view kBannerText = "zymbles catalogue: the header, then one scrambled record an entry";
static_assert(kBannerText.size() == 65);

enum Method : std::int16_t { kIncrementing = 0, kDecrementing = 1, kRandom = 2 };

// The one record layout: `name` then `text`, both fixed-length.
struct CatalogueRecord {
  std::array<char, kRecordLength> bytes{};

  std::string_view name() const { return {bytes.data(), kNameLength}; }
  std::string_view text() const { return {bytes.data() + kNameLength, kTextLength}; }
};

// Text assigned to a fixed-length field: cut to the width or filled with blanks.
std::string FixedField(std::string_view text, std::size_t width);

// The header record that keeps this entry number and method, with the banner.
CatalogueRecord EncodeHeader(int currentEntry, int method);

struct HeaderState {
  std::int16_t currentEntry = 0;
  std::int16_t method = 0;
};
// Reads the entry number and the method back from a header record (errors 6, 13).
HeaderState DecodeHeader(const CatalogueRecord& header);
// True when the state is sound for a catalogue of entryCount entries: a known method and
// an entry from 1 to the count (a stored 0 would show the header record as an entry).
bool StateFits(HeaderState state, int entryCount);

// entryCount from the file's length: whole records less the header and the trailing
// record, kept as the low 16 bits, so it may be negative.
std::int16_t EntryCountForLength(std::uint64_t length);

// Each stored byte s becomes the code kScrambleKey - s; the byte 255 raises error 5.
std::string Unscramble(std::string_view stored);
// Appends codes as a stored field of width bytes: cut or filled with blanks, then scrambled.
void AppendScrambledField(std::string& out, std::string_view codes, std::size_t width);

}  // namespace zymbles
