// The table of build --fit: look-alikes in code page 437 for the characters real text brings.
#include "tools/fit_table.h"

#include <iterator>

namespace zymbles {
namespace {

struct Replacement {
  char32_t first, last;  // the characters from first to last all take the same text
  std::string_view text;
};

// Punctuation, spaces and symbols; zymbledat(1) lists them for the user. Text in another
// character set than code page 437 comes mostly from word processors and web pages: their
// quotes, dashes, spaces and a few signs.
constexpr Replacement kReplacements[] = {
    {0x00A0, 0x00A0, " "},     // no-break space: code 255 cannot be stored
    {0x00A6, 0x00A6, "|"},     // broken bar
    {0x00A8, 0x00A8, "\""},    // diaeresis
    {0x00A9, 0x00A9, "(C)"},   // copyright sign
    {0x00AD, 0x00AD, ""},      // soft hyphen: invisible
    {0x00AE, 0x00AE, "(R)"},   // registered sign
    {0x00AF, 0x00AF, "-"},     // macron
    {0x00B3, 0x00B3, "3"},     // superscript three
    {0x00B4, 0x00B4, "'"},     // acute accent
    {0x00B8, 0x00B8, ","},     // cedilla
    {0x00B9, 0x00B9, "1"},     // superscript one
    {0x00BE, 0x00BE, "3/4"},   // three quarters
    {0x02BC, 0x02BC, "'"},     // modifier apostrophe
    {0x02C6, 0x02C6, "^"},     // modifier circumflex
    {0x02DC, 0x02DC, "~"},     // small tilde
    {0x0300, 0x036F, ""},      // combining accents: the letter stays, without its accent
    {0x2000, 0x200A, " "},     // the typographic spaces, thin and hair spaces
    {0x200B, 0x200D, ""},      // zero-width space and joiners: invisible
    {0x2010, 0x2015, "-"},     // hyphens, figure dash, en dash, em dash, horizontal bar
    {0x2018, 0x201B, "'"},     // single quotation marks
    {0x201C, 0x201F, "\""},    // double quotation marks
    {0x2023, 0x2023, "\u25BA"}, // triangular bullet: the pointer
    {0x2026, 0x2026, "..."},   // ellipsis
    {0x2027, 0x2027, "\u00B7"}, // hyphenation point: the middle dot
    {0x202F, 0x202F, " "},     // narrow no-break space
    {0x2032, 0x2032, "'"},     // prime
    {0x2033, 0x2033, "\""},    // double prime
    {0x2039, 0x2039, "<"},     // single angle quotation marks
    {0x203A, 0x203A, ">"},
    {0x2043, 0x2043, "-"},     // hyphen bullet
    {0x2044, 0x2044, "/"},     // fraction slash
    {0x205F, 0x205F, " "},     // medium mathematical space
    {0x2060, 0x2060, ""},      // word joiner: invisible
    {0x20AC, 0x20AC, "EUR"},   // euro sign
    {0x2122, 0x2122, "(TM)"},  // trade mark sign
    {0x21D0, 0x21D0, "<="},    // double arrows
    {0x21D2, 0x21D2, "=>"},
    {0x21D4, 0x21D4, "<=>"},
    {0x2212, 0x2212, "-"},     // minus sign
    {0x2215, 0x2215, "/"},     // division slash
    {0x2217, 0x2217, "*"},     // asterisk operator
    {0x2260, 0x2260, "!="},    // not equal to
    {0x25AA, 0x25AA, "\u25A0"}, // small black square: the black square
    {0x25CF, 0x25CF, "\u2022"}, // black circle: the bullet
    {0x25E6, 0x25E6, "\u25CB"}, // white bullet: the white circle
    {0x2713, 0x2714, "\u221A"}, // check marks: the square root sign
    {0x2717, 0x2718, "x"},     // ballot x
    {0x3000, 0x3000, " "},     // ideographic space
    {0xFEFF, 0xFEFF, ""},      // zero-width no-break space, a byte order mark inside the text
};

// The Latin letters of U+00C0 to U+017F that code page 437 lacks, as their letter without
// the accent; "" where code page 437 has the letter itself.
constexpr std::string_view kLatinLetters[] = {
    "A", "A", "A", "A", "", "", "", "", "E", "", "E", "E", "I", "I", "I", "I",  // U+00C0
    "D", "", "O", "O", "O", "O", "", "x", "O", "U", "U", "U", "", "Y", "Th", "",  // U+00D0
    "", "", "", "a", "", "", "", "", "", "", "", "", "", "", "", "",  // U+00E0
    "d", "", "", "", "", "o", "", "", "o", "", "", "", "", "y", "th", "",  // U+00F0
    "A", "a", "A", "a", "A", "a", "C", "c", "C", "c", "C", "c", "C", "c", "D", "d",  // U+0100
    "D", "d", "E", "e", "E", "e", "E", "e", "E", "e", "E", "e", "G", "g", "G", "g",  // U+0110
    "G", "g", "G", "g", "H", "h", "H", "h", "I", "i", "I", "i", "I", "i", "I", "i",  // U+0120
    "I", "i", "IJ", "ij", "J", "j", "K", "k", "k", "L", "l", "L", "l", "L", "l", "L",  // U+0130
    "l", "L", "l", "N", "n", "N", "n", "N", "n", "'n", "N", "n", "O", "o", "O", "o",  // U+0140
    "O", "o", "OE", "oe", "R", "r", "R", "r", "R", "r", "S", "s", "S", "s", "S", "s",  // U+0150
    "S", "s", "T", "t", "T", "t", "T", "t", "U", "u", "U", "u", "U", "u", "U", "u",  // U+0160
    "U", "u", "U", "u", "W", "w", "Y", "y", "Y", "Z", "z", "Z", "z", "Z", "z", "s",  // U+0170
};

}  // namespace

std::string_view FitReplacement(char32_t codePoint) {
  if (codePoint >= 0x00C0 && codePoint < 0x00C0 + std::size(kLatinLetters)) {
    const std::string_view letter = kLatinLetters[codePoint - 0x00C0];
    if (!letter.empty()) return letter;
  }
  for (const Replacement& replacement : kReplacements) {
    if (codePoint >= replacement.first && codePoint <= replacement.last) return replacement.text;
  }
  return "?";
}

}  // namespace zymbles
