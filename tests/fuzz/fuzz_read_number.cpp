// Fuzz target: reading a number from arbitrary text, and rounding what was read.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "services/numbers.h"
#include "errors/run_error.h"

namespace {

struct Reading {
  bool failed = false;
  int error = 0;
  double value = 0;
};

Reading Read(std::string_view text) {
  Reading reading;
  try {
    reading.value = zymbles::ReadNumber(text);
  } catch (const zymbles::RunError& error) {
    reading.failed = true;
    reading.error = error.Number();
  }
  return reading;
}

bool Same(const Reading& a, const Reading& b) {
  if (a.failed || b.failed) return a.failed == b.failed && a.error == b.error;
  return a.value == b.value || (std::isnan(a.value) && std::isnan(b.value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Reading reading = Read(text);
  if (reading.failed) {
    if (reading.error != 6 && reading.error != 13) std::abort();
    return 0;
  }
  if (!std::isfinite(reading.value)) std::abort();

  // Blanks, tabs and line ends are skipped wherever they stand, so without them the
  // text reads the same; the ampersand forms skip nothing after the ampersand.
  if (text.find('&') == std::string_view::npos) {
    std::string squeezed;
    for (char c : text) {
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') squeezed += c;
    }
    if (!Same(reading, Read(squeezed))) std::abort();
  }

  try {
    const std::int16_t rounded = zymbles::RoundToInteger(reading.value);
    if (std::fabs(reading.value - rounded) > 0.5) std::abort();
    if (std::fabs(reading.value - rounded) == 0.5 && rounded % 2 != 0) std::abort();
  } catch (const zymbles::RunError& error) {
    if (error.Number() != 6) std::abort();
    if (reading.value > -32768.5 && reading.value < 32767.5) std::abort();
  }
  return 0;
}
