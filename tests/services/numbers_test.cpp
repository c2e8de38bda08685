// Reading numbers from text, rounding, and the print and text forms.
#include "services/numbers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "errors/run_error.h"

namespace zymbles {
namespace {

// Checks by tables how text becomes a number and how a number becomes text. ReadNumber is tested
// for its values and, through RaisedBy, for its error numbers; RoundToInteger is tested on both
// sides of its range limits. The three integer forms are compared for the same value.
struct ReadCase {
  std::string_view text;
  double value;
};

TEST(ReadNumber, ReadsTheNumberAtTheStartOfText) {
  // Blanks inside a decimal number are skipped, but "&H 1" gives 0. Reading stops where the text
  // no longer fits: "1.2.3" gives 1.2. &H8000 and &HFFFF come out as negative 16-bit values, while
  // &H10000 stays 65536.
  const ReadCase cases[] = {
      {"", 0},          {"abc", 0},       {"12", 12},          {"0 12", 12},       {"00 7", 7},
      {" 123", 123},    {"1 2\t3\r\n4", 1234}, {"-5", -5},     {"+ 5", 5},         {"- 1 2", -12},
      {"1.5", 1.5},     {".25", 0.25},    {"1.2.3", 1.2},      {"1e3", 1000},      {"2D2", 200},
      {"2d-1", 0.2},    {"1E", 1},        {"1E+", 1},          {"3 E 2", 300},     {"E5", 0},
      {"12abc", 12},    {"-", 0},         {".", 0},            {"&H10", 16},       {"&h1f", 31},
      {"&HFFFF", -1},   {"&H8000", -32768}, {"&H10000", 65536}, {"&O17", 15},       {"&17", 15},
      {"&18", 1},       {"&H", 0},        {"&", 0},            {"&H 1", 0},        {"  &H10", 16},
      {"5#", 5},        {"5!", 5},        {"1.5#", 1.5},       {"5%", 5},          {"-32768%", -32768},
      {"7&", 7},        {"1e2%", 100},    {"&HFF%", 255},      {std::string_view("\0", 1), 0},
  };
  for (const ReadCase& c : cases) {
    EXPECT_DOUBLE_EQ(ReadNumber(c.text), c.value) << '"' << c.text << '"';
  }
}

// The error a call raised, or 0 when it raised none.
template <typename Call>
int RaisedBy(Call call) {
  try {
    call();
  } catch (const RunError& error) {
    return error.Number();
  }
  return 0;
}

TEST(ReadNumber, MarksAndOverflowRaiseTheirErrors) {
  // A % mark needs a whole value within 16 bits, so 1.5% and 32768% give 13. A result too large
  // for a double gives 6, but 1e-400 is no error, nor is 0e99999, whose digits are zero.
  const struct {
    std::string text;
    int error;
  } cases[] = {
      {"%", 13},   {"abc", 0}, {"1.5%", 13}, {"32768%", 13}, {"-32769 %", 13}, {"- %", 13},
      {"1.5&", 13}, {"1e400", 6}, {"1D999", 6}, {"-1e309", 6}, {"0e99999", 0}, {"1e-400", 0},
      {"&H" + std::string(300, 'F'), 6},  // many hexadecimal digits overflow
      {"&H" + std::string(16, 'F'), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(RaisedBy([&] { ReadNumber(c.text); }), c.error) << '"' << c.text << '"';
}

TEST(RoundToInteger, RoundsHalvesToEvenWithinSixteenBits) {
  const struct {
    double value;
    int rounded;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3},
               {32767.4, 32767}, {-32768.5, -32768}, {-32767.6, -32768}};
  for (const auto& c : cases) EXPECT_EQ(RoundToInteger(c.value), c.rounded) << c.value;
  // The range applies to the rounded value: 32767.4 passes as 32767, while 32767.5 goes to the
  // even 32768 and overflows. At the low end -32768.5 passes as -32768 and -32768.6 does not.
  for (double outside : {32767.5, 32768.0, -32769.0, -32768.6, 1e300, std::nan("")}) {
    EXPECT_EQ(RaisedBy([&] { RoundToInteger(outside); }), 6) << outside;
  }
}

TEST(IntegerForms, PrintFormHasSignPositionAndTrailingBlank) {
  const struct {
    long value;
    const char* printForm;
    const char* textForm;
    const char* decimal;
  } cases[] = {{5, " 5 ", " 5", "5"},         {0, " 0 ", " 0", "0"},          {-12, "-12 ", "-12", "-12"},
               {-32768, "-32768 ", "-32768", "-32768"}, {9999, " 9999 ", " 9999", "9999"}, {-7, "-7 ", "-7", "-7"},
               {10000, " 10000 ", " 10000", "10000"}};
  for (const auto& c : cases) {
    EXPECT_EQ(PrintForm(c.value), c.printForm) << c.value;
    EXPECT_EQ(TextForm(c.value), c.textForm) << c.value;
    EXPECT_EQ(Decimal(c.value), c.decimal) << c.value;
  }
}

}  // namespace
}  // namespace zymbles
