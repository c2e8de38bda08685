// Encoding and decoding of the catalogue's records: the header's state text and the scrambling.
#include "catalogue/catalogue_format.h"

#include <cstring>

#include "services/numbers.h"
#include "services/run_error.h"

namespace zymbles {

std::string FixedField(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

CatalogueRecord EncodeHeader(int currentEntry, int method) {
  const std::string entry = "00" + TextForm(currentEntry);
  const std::string name = FixedField(entry.substr(entry.size() - kEntryDigits) + TextForm(method), kNameLength);
  const std::string text = FixedField(kBannerText, kTextLength);
  CatalogueRecord header;
  std::memcpy(header.bytes.data(), name.data(), kNameLength);
  std::memcpy(header.bytes.data() + kNameLength, text.data(), kTextLength);
  return header;
}

HeaderState DecodeHeader(const CatalogueRecord& header) {
  HeaderState state;
  state.currentEntry = RoundToInteger(ReadNumber(header.name().substr(0, kEntryDigits)));
  state.method = RoundToInteger(ReadNumber(header.name().substr(kMethodColumn, 1)));
  return state;
}

std::int16_t EntryCountForLength(std::uint64_t length) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(length / kRecordLength - 2));
}

std::string Unscramble(std::string_view stored) {
  std::string codes(stored.size(), '\0');
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const int code = kScrambleKey - static_cast<unsigned char>(stored[i]);
    if (code < 0) throw RunError(errors::kIllegalFunctionCall);
    codes[i] = static_cast<char>(code);
  }
  return codes;
}

std::string Scramble(std::string_view codes) {
  // The mapping is its own inverse; only code 255 has no stored form.
  return Unscramble(codes);
}

}  // namespace zymbles
