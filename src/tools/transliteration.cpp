// The transliteration tables of build --fit: Greek by ISO 843, Cyrillic by BGN/PCGN.
#include "tools/transliteration.h"

#include <iterator>

namespace zymbles {
namespace {

struct Letters {
  char32_t first, last;  // each character of the range takes the same text
  std::string_view text;
};

// Greek, ISO 843 with what code page 437 lacks taken off: the tonos stays as an acute where
// code page 437 has the Latin vowel with one (ó, í, É), the macrons of η and ω go (i, o).
// Code page 437 draws α ß Γ π Σ σ µ τ Φ Θ Ω δ φ ε: those letters stay Greek (μ is its µ,
// β the ß it draws at 0xE1, ς the σ), accented ones without their accent.
constexpr Letters kGreek[] = {
    {0x0374, 0x0374, "'"},  {0x0375, 0x0375, ","},   {0x037E, 0x037E, "?"},  // numeral signs, question mark
    {0x0386, 0x0386, "A"},  {0x0387, 0x0387, ";"},   {0x0388, 0x0388, "\u00C9"}, {0x0389, 0x038A, "I"},
    {0x038C, 0x038C, "O"},  {0x038E, 0x038E, "Y"},   {0x038F, 0x038F, "\u03A9"}, {0x0390, 0x0390, "\u00EF"},
    {0x0391, 0x0391, "A"},  {0x0392, 0x0392, "V"},   {0x0393, 0x0393, "\u0393"}, {0x0394, 0x0394, "D"},
    {0x0395, 0x0395, "E"},  {0x0396, 0x0396, "Z"},   {0x0397, 0x0397, "I"},  {0x0398, 0x0398, "\u0398"},
    {0x0399, 0x0399, "I"},  {0x039A, 0x039A, "K"},   {0x039B, 0x039B, "L"},  {0x039C, 0x039C, "M"},
    {0x039D, 0x039D, "N"},  {0x039E, 0x039E, "X"},   {0x039F, 0x039F, "O"},  {0x03A0, 0x03A0, "P"},
    {0x03A1, 0x03A1, "R"},  {0x03A3, 0x03A3, "\u03A3"}, {0x03A4, 0x03A4, "T"}, {0x03A5, 0x03A5, "Y"},
    {0x03A6, 0x03A6, "\u03A6"}, {0x03A7, 0x03A7, "Ch"}, {0x03A8, 0x03A8, "Ps"}, {0x03A9, 0x03A9, "\u03A9"},
    {0x03AA, 0x03AA, "I"},  {0x03AB, 0x03AB, "Y"},   {0x03AC, 0x03AC, "\u03B1"}, {0x03AD, 0x03AD, "\u03B5"},
    {0x03AE, 0x03AF, "\u00ED"}, {0x03B0, 0x03B0, "\u00FF"}, {0x03B1, 0x03B1, "\u03B1"}, {0x03B2, 0x03B2, "\u00DF"},
    {0x03B3, 0x03B3, "g"},  {0x03B4, 0x03B4, "\u03B4"}, {0x03B5, 0x03B5, "\u03B5"}, {0x03B6, 0x03B6, "z"},
    {0x03B7, 0x03B7, "i"},  {0x03B8, 0x03B8, "th"},  {0x03B9, 0x03B9, "i"},  {0x03BA, 0x03BA, "k"},
    {0x03BB, 0x03BB, "l"},  {0x03BC, 0x03BC, "\u00B5"}, {0x03BD, 0x03BD, "n"}, {0x03BE, 0x03BE, "x"},
    {0x03BF, 0x03BF, "o"},  {0x03C0, 0x03C0, "\u03C0"}, {0x03C1, 0x03C1, "r"}, {0x03C2, 0x03C3, "\u03C3"},
    {0x03C4, 0x03C4, "\u03C4"}, {0x03C5, 0x03C5, "y"}, {0x03C6, 0x03C6, "\u03C6"}, {0x03C7, 0x03C7, "ch"},
    {0x03C8, 0x03C8, "ps"}, {0x03C9, 0x03C9, "o"},   {0x03CA, 0x03CA, "\u00EF"}, {0x03CB, 0x03CB, "\u00FF"},
    {0x03CC, 0x03CC, "\u00F3"}, {0x03CD, 0x03CD, "y"}, {0x03CE, 0x03CE, "\u00F3"},
    // Variant forms: the letter they vary.
    {0x03D0, 0x03D0, "\u00DF"}, {0x03D1, 0x03D1, "th"}, {0x03D2, 0x03D4, "Y"}, {0x03D5, 0x03D5, "\u03C6"},
    {0x03D6, 0x03D6, "\u03C0"}, {0x03F0, 0x03F0, "k"}, {0x03F1, 0x03F1, "r"}, {0x03F2, 0x03F2, "\u03C3"},
    {0x03F4, 0x03F4, "\u0398"}, {0x03F5, 0x03F5, "\u03B5"}, {0x03F9, 0x03F9, "\u03A3"},
    // Polytonic Greek: breathings, accents and the iota subscript go with the base letter.
    {0x1F00, 0x1F07, "\u03B1"}, {0x1F08, 0x1F0F, "A"}, {0x1F10, 0x1F15, "\u03B5"}, {0x1F18, 0x1F1D, "E"},
    {0x1F20, 0x1F27, "i"}, {0x1F28, 0x1F2F, "I"}, {0x1F30, 0x1F37, "i"}, {0x1F38, 0x1F3F, "I"},
    {0x1F40, 0x1F45, "o"}, {0x1F48, 0x1F4D, "O"}, {0x1F50, 0x1F57, "y"}, {0x1F59, 0x1F5F, "Y"},
    {0x1F60, 0x1F67, "o"}, {0x1F68, 0x1F6F, "\u03A9"}, {0x1F70, 0x1F71, "\u03B1"}, {0x1F72, 0x1F73, "\u03B5"},
    {0x1F74, 0x1F77, "i"}, {0x1F78, 0x1F79, "o"}, {0x1F7A, 0x1F7B, "y"}, {0x1F7C, 0x1F7D, "o"},
    {0x1F80, 0x1F87, "\u03B1"}, {0x1F88, 0x1F8F, "A"}, {0x1F90, 0x1F97, "i"}, {0x1F98, 0x1F9F, "I"},
    {0x1FA0, 0x1FA7, "o"}, {0x1FA8, 0x1FAF, "\u03A9"}, {0x1FB0, 0x1FB4, "\u03B1"}, {0x1FB6, 0x1FB7, "\u03B1"},
    {0x1FB8, 0x1FBC, "A"}, {0x1FC2, 0x1FC4, "i"}, {0x1FC6, 0x1FC7, "i"}, {0x1FC8, 0x1FC9, "E"},
    {0x1FCA, 0x1FCC, "I"}, {0x1FD0, 0x1FD3, "i"}, {0x1FD6, 0x1FD7, "i"}, {0x1FD8, 0x1FDB, "I"},
    {0x1FE0, 0x1FE3, "y"}, {0x1FE4, 0x1FE5, "r"}, {0x1FE6, 0x1FE7, "y"}, {0x1FE8, 0x1FEB, "Y"},
    {0x1FEC, 0x1FEC, "R"}, {0x1FF2, 0x1FF4, "o"}, {0x1FF6, 0x1FF7, "o"}, {0x1FF8, 0x1FF9, "O"},
    {0x1FFA, 0x1FFC, "\u03A9"},
};

// Cyrillic, BGN/PCGN: the Russian table for the letters Russian uses, the Ukrainian,
// Belarusian, Serbian and Macedonian tables for their own letters; what code page 437
// lacks of their Latin letters (Đ, Ć, Dž) without the mark. U+0400 to U+045F.
constexpr std::string_view kCyrillic[] = {
    "E", "E", "D", "Gj", "Ye", "Dz", "I", "Yi", "J", "Lj", "Nj", "C", "Kj", "I", "W", "Dz",          // U+0400
    "A", "B", "V", "G", "D", "E", "Zh", "Z", "I", "Y", "K", "L", "M", "N", "O", "P",                 // U+0410
    "R", "S", "T", "U", "F", "Kh", "Ts", "Ch", "Sh", "Shch", "\"", "Y", "'", "E", "Yu", "Ya",        // U+0420
    "a", "b", "v", "g", "d", "e", "zh", "z", "i", "y", "k", "l", "m", "n", "o", "p",                 // U+0430
    "r", "s", "t", "u", "f", "kh", "ts", "ch", "sh", "shch", "\"", "y", "'", "e", "yu", "ya",        // U+0440
    "\u00E8", "\u00EB", "d", "gj", "ye", "dz", "i", "yi", "j", "lj", "nj", "c", "kj", "\u00EC", "w", "dz",  // U+0450
};

bool CyrillicLetter(char32_t c) { return c >= 0x0400 && c <= 0x04FF; }

// After these, and where no Cyrillic letter comes before, е and ё are written ye and yë.
bool OpensYe(char32_t previous) {
  if (!CyrillicLetter(previous)) return true;
  constexpr std::u32string_view kVowelsAndSigns = U"аеёиоуыэюяйъьіїєАЕЁИОУЫЭЮЯЙЪЬІЇЄ";
  return kVowelsAndSigns.find(previous) != std::u32string_view::npos;
}

bool GreekOmicron(char32_t c) {
  return c == 0x03BF || c == 0x039F || (c >= 0x1F40 && c <= 0x1F45) || (c >= 0x1F48 && c <= 0x1F4D);
}

bool GreekUpsilon(char32_t c) {
  return c == 0x03C5 || c == 0x03CD || c == 0x03A5 || (c >= 0x1F50 && c <= 0x1F57) || c == 0x1F7A ||
         c == 0x1F7B || (c >= 0x1FE6 && c <= 0x1FE7) || (c >= 0x1F59 && c <= 0x1F5F);
}

}  // namespace

std::optional<std::string_view> Transliteration(char32_t codePoint, char32_t previous) {
  if (codePoint >= 0x0400 && codePoint < 0x0400 + std::size(kCyrillic)) {
    const bool capital = codePoint < 0x0430;
    if ((codePoint == U'е' || codePoint == U'Е') && OpensYe(previous)) return capital ? "Ye" : "ye";
    if ((codePoint == U'ё' || codePoint == U'Ё') && OpensYe(previous)) return capital ? "Y\u00EB" : "y\u00EB";
    return kCyrillic[codePoint - 0x0400];
  }
  if (codePoint == 0x0490) return "G";  // Ukrainian ghe with upturn
  if (codePoint == 0x0491) return "g";
  // ου is ou: the upsilon of the pair is u, a capital one U.
  if (GreekUpsilon(codePoint) && GreekOmicron(previous)) {
    return codePoint == 0x03A5 || (codePoint >= 0x1F59 && codePoint <= 0x1F5F) ? "U" : "u";
  }
  for (const Letters& letters : kGreek) {
    if (codePoint >= letters.first && codePoint <= letters.last) return letters.text;
  }
  return std::nullopt;
}

std::string_view ScriptOf(char32_t c) {
  struct Block {
    char32_t first, last;
    std::string_view script;
  };
  static constexpr Block kBlocks[] = {
      {0x0000, 0x001F, "control"}, {0x007F, 0x009F, "control"}, {0x0000, 0x024F, "Latin"},
      {0x0370, 0x03FF, "Greek"},   {0x1F00, 0x1FFF, "Greek"},   {0x0400, 0x052F, "Cyrillic"},
      {0x0530, 0x058F, "Armenian"}, {0x0590, 0x05FF, "Hebrew"}, {0x0600, 0x06FF, "Arabic"},
      {0x0750, 0x077F, "Arabic"},  {0x0900, 0x0DFF, "Indic"},   {0x0E00, 0x0E7F, "Thai"},
      {0x10A0, 0x10FF, "Georgian"}, {0x1100, 0x11FF, "CJK"},    {0x1E00, 0x1EFF, "Latin"},
      {0x2E80, 0x2FDF, "CJK"},     {0x3000, 0x303F, "CJK"},     {0x3040, 0x31FF, "CJK"},
      {0x3200, 0x9FFF, "CJK"},     {0xAC00, 0xD7AF, "CJK"},     {0xF900, 0xFAFF, "CJK"},
      {0xFF00, 0xFFEF, "CJK"},     {0x20000, 0x3FFFF, "CJK"},   {0x1F000, 0x1FAFF, "emoji"},
      {0x2600, 0x27BF, "emoji"},
  };
  for (const Block& block : kBlocks) {
    if (c >= block.first && c <= block.last) return block.script;
  }
  return "other";
}

}  // namespace zymbles
