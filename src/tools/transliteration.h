// What build --fit writes for Greek and Cyrillic letters: Latin letters by the standard
// tables, and code page 437's own Greek letters where it has them.
#pragma once

#include <optional>
#include <string_view>

namespace zymbles {

// The code page 437 text (UTF-8) for a Greek letter (ISO 843) or a Cyrillic one (BGN/PCGN),
// where previous is the character before it in the field (0 at its start): Cyrillic е is
// "ye" at a word's start and after a vowel, Greek ου is "ou". None for other characters.
std::optional<std::string_view> Transliteration(char32_t codePoint, char32_t previous);

// The script a character that no table names belongs to, as the summary of --fit counts
// them: "CJK", "emoji", "Arabic", ..., "other".
std::string_view ScriptOf(char32_t codePoint);

}  // namespace zymbles
