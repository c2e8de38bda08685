// Encoding and decoding of the catalogue's records: the header's state text and the scrambling.
#include "catalogue/catalogue_format.h"

#include <cstdint>
#include <cstring>

#include "services/numbers.h"
#include "errors/run_error.h"

namespace zymbles {

std::string FixedField(std::string_view text, std::size_t width) {
  std::string field(width, ' ');
  text.copy(field.data(), width);
  return field;
}

CatalogueRecord EncodeHeader(int currentEntry, int method) {
  const std::string entry = "00" + TextForm(currentEntry);
  const std::string state = entry.substr(entry.size() - kEntryDigits) + TextForm(method);
  CatalogueRecord header;
  header.bytes.fill(' ');
  state.copy(header.bytes.data(), kNameLength);
  kBannerText.copy(header.bytes.data() + kNameLength, kTextLength);
  return header;
}

HeaderState DecodeHeader(const CatalogueRecord& header) {
  HeaderState state;
  state.currentEntry = RoundToInteger(ReadNumber(header.name().substr(0, kEntryDigits)));
  state.method = RoundToInteger(ReadNumber(header.name().substr(kMethodColumn, 1)));
  return state;
}

bool StateFits(HeaderState state, int entryCount) {
  return state.currentEntry >= 1 && state.currentEntry <= entryCount && state.method >= kIncrementing &&
         state.method <= kRandom;
}

std::int16_t EntryCountForLength(std::uint64_t length) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(length / kRecordLength - 2));
}

namespace {

// Writes kScrambleKey - b for each byte b of in to out; returns false when a byte lies
// above the key (only 255 does), which stands for no character.
bool MapBytes(std::string_view in, char* out) {
  std::size_t i = 0;
  // Eight bytes at a time. Only the byte 255 lies above the key, so for any other bytes the
  // subtraction of the word never borrows from one byte into the next.
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  bool above = false;
  for (; i + 8 <= in.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, in.data() + i, 8);
    const std::uint64_t inverted = ~word;  // a byte 255 turns into 0
    above |= ((inverted - kOnes) & ~inverted & kHighBits) != 0;
    word = kOnes * kScrambleKey - word;
    std::memcpy(out + i, &word, 8);
  }
  for (; i < in.size(); ++i) {
    const int code = kScrambleKey - static_cast<unsigned char>(in[i]);
    above |= code < 0;
    out[i] = static_cast<char>(code);
  }
  return !above;
}

}  // namespace

std::string Unscramble(std::string_view stored) {
  std::string codes(stored.size(), '\0');
  if (!MapBytes(stored, codes.data())) throw RunError(errors::kIllegalFunctionCall);
  return codes;
}

void AppendScrambledField(std::string& out, std::string_view codes, std::size_t width) {
  codes = codes.substr(0, width);
  const std::size_t start = out.size();
  out.resize(start + width, static_cast<char>(kScrambleKey - ' '));
  if (!MapBytes(codes, out.data() + start)) {
    out.resize(start);
    throw RunError(errors::kIllegalFunctionCall);
  }
}

}  // namespace zymbles
