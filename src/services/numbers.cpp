// Reading numbers from text and writing integers as text.
#include "services/numbers.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "errors/run_error.h"

namespace zymbles {
namespace {

// Turns text into doubles, doubles into 16-bit integers, and integers into text. ReadNumber hands
// a leading "&" to ReadRadixNumber and otherwise gathers a cleaned copy for strtod; both end in
// CheckMark, which tests the type mark where reading stopped. TextForm does the digit work for
// PrintForm and Decimal.
bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int DigitValue(char c, int base) {
  int value = -1;
  if (IsDigit(c)) value = c - '0';
  else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  // A digit too large for the base counts as none, so "&O18" stops at the 8 and reads as 1.
  return value < base ? value : -1;
}

bool IsWhole(double value) { return std::floor(value) == value; }

// The type marks that may follow a number: "%" asks for a 16-bit integer, "&" for a whole one.
void CheckMark(std::string_view text, std::size_t at, bool haveNumber, double value) {
  if (at >= text.size()) return;
  if (text[at] == '%') {
    // A "%" with no digits before it fails, while "&" then passes, because the value is 0 and
    // whole.
    if (!haveNumber || !IsWhole(value) || value < -32768.0 || value > 32767.0) {
      throw RunError(errors::kTypeMismatch);
    }
  } else if (text[at] == '&') {
    if (!IsWhole(value)) throw RunError(errors::kTypeMismatch);
  }
}

double ReadRadixNumber(std::string_view text, std::size_t i) {
  int base = 8;
  if (i < text.size() && (text[i] == 'H' || text[i] == 'h')) {
    base = 16;
    ++i;
  } else if (i < text.size() && (text[i] == 'O' || text[i] == 'o')) {
    ++i;
  }
  double value = 0;
  bool haveDigits = false;
  for (int digit; i < text.size() && (digit = DigitValue(text[i], base)) >= 0; ++i) {
    value = value * base + digit;
    haveDigits = true;
  }
  if (std::isinf(value)) throw RunError(errors::kOverflow);
  // &HFFFF becomes -1 and &H8000 becomes -32768, but &H10000 stays 65536. This comes before
  // CheckMark, so "&HFFFF%" passes as a 16-bit number.
  if (value < 65536.0 && value >= 32768.0) value -= 65536.0;
  CheckMark(text, i, haveDigits, value);
  return value;
}

}  // namespace

double ReadNumber(std::string_view text) {
  std::size_t i = 0;
  const auto skip = [&] {
    while (i < text.size() && IsSkipped(text[i])) ++i;
  };
  skip();
  if (i < text.size() && text[i] == '&') return ReadRadixNumber(text, i + 1);

  // Gather the number without the skipped characters, in the form strtod reads.
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    number += text[i++];
    skip();
  }
  bool haveDigits = false;
  bool havePoint = false;
  // Skipping after each character lets "1 2.5" read as 12.5.
  for (; i < text.size(); ++i, skip()) {
    if (IsDigit(text[i])) {
      haveDigits = true;
    } else if (text[i] == '.' && !havePoint) {
      havePoint = true;
    } else {
      break;
    }
    number += text[i];
  }
  // An exponent counts only after digits: "E5" reads as 0.
  if (haveDigits && i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    // strtod does not know D as an exponent letter, so both letters are passed on as e.
    number += 'e';
    ++i;
    skip();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      number += text[i++];
      skip();
    }
    bool haveExponent = false;
    for (; i < text.size() && IsDigit(text[i]); ++i, skip()) {
      number += text[i];
      haveExponent = true;
    }
    // An exponent without digits counts as 0: "1E+" is passed on as "1e+0".
    if (!haveExponent) number += '0';
  }
  double value = 0;
  if (haveDigits) {
    errno = 0;
    value = std::strtod(number.c_str(), nullptr);
    if (std::isinf(value)) throw RunError(errors::kOverflow);
  }
  CheckMark(text, i, haveDigits, value);
  return value;
}

std::int16_t RoundToInteger(double value) {
  // Written as a negation so that NaN fails too. The bounds are wider than the result's range
  // because -32768.5 rounds to the even -32768; 32767.5 also gets through, rounds to 32768 and is
  // caught by the second check.
  if (!(value > -32769.0 && value < 32768.0)) throw RunError(errors::kOverflow);
  double whole = std::floor(value);
  const double rest = value - whole;
  // whole lies in the range of an int here; testing its parity as one keeps libm out of the program.
  if (rest > 0.5 || (rest == 0.5 && static_cast<int>(whole) % 2 != 0)) whole += 1.0;
  if (whole < -32768.0 || whole > 32767.0) throw RunError(errors::kOverflow);
  return static_cast<std::int16_t>(whole);
}

std::string TextForm(long value) {
  std::string digits;
  // Negating as unsigned keeps the smallest long, which has no positive counterpart, from
  // overflowing.
  unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  // The body runs at least once, so 0 still gives a digit.
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  return (value < 0 ? "-" : " ") + digits;
}

std::string PrintForm(long value) { return TextForm(value) + ' '; }

std::string Decimal(long value) {
  std::string text = TextForm(value);
  if (value >= 0) text.erase(0, 1);
  return text;
}

}  // namespace zymbles
