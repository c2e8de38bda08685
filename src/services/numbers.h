// Numbers in text: reading them, rounding them, and the two ways of writing an integer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zymbles {

// Reads a number the way every number in this program is read: blanks, tabs, line
// feeds and carriage returns are skipped wherever they stand; an optional sign,
// digits with at most one decimal point and an optional exponent (E or D); "&H"
// (hexadecimal), "&O" or "&" (octal) read whole numbers with nothing skipped, and
// one below 65536 is taken as a signed 16-bit number. Reading stops at the first
// character that cannot continue the number; no number reads as 0. A "%" right
// after the number demands a whole 16-bit number and "&" a whole number, else error
// 13; a number beyond the range of a double raises error 6.
double ReadNumber(std::string_view text);

// Rounds to the nearest integer, halves to the even one; outside -32768..32767: error 6.
std::int16_t RoundToInteger(double value);

// " 5 ", "-5 ": the sign position, the digits, one trailing blank.
std::string PrintForm(long value);
// " 5", "-5": the sign position and the digits.
std::string TextForm(long value);
// "5", "-5": the digits, with a minus sign when the number is negative.
std::string Decimal(long value);

}  // namespace zymbles
