// The error trap: the one place a numbered error becomes its fixed message, without allocating.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "errors/catalogue_damaged.h"
#include "errors/error_numbers.h"
#include "errors/run_error.h"
#include "errors/run_outcome.h"

namespace zymbles {

// A message built in place: a fixed buffer, so that telling a failure never needs the heap,
// not even when the heap is what failed. Text past the capacity is cut off at the start of a
// UTF-8 character, and "..." marks the cut.
class TrapMessage {
 public:
  static constexpr std::size_t kCapacity = 512;

  void Append(std::string_view text);
  // A number's digits, with a minus sign when it is negative.
  void AppendNumber(int number);
  // The print form of a number: the sign position, the digits, one trailing blank.
  void AppendPrintForm(int number);
  std::string_view Text() const { return {bytes_.data(), length_}; }

 private:
  std::array<char, kCapacity> bytes_{};
  std::size_t length_ = 0;
  bool cut_ = false;
};

// The words for a failure, in one line without its break: the system's reason when the error
// carries one, else the name the table gives its number, else "error N".
void AppendErrorText(TrapMessage& message, const RunError& error);

// The line in which program tells standard input could not be read (kStandardInput), or
// standard output written (any other stream), with the failure's words.
TrapMessage StreamFailureMessage(FailedStream stream, const RunError& error, std::string_view program = "zymbles");

// The whole message for an error number, line breaks included.
TrapMessage ErrorMessage(int number);
// The message for a failure: a standard stream that failed is named, with the reason;
// any other failure, and a full disk, gets its number's message.
TrapMessage ErrorMessage(const RunError& error);

}  // namespace zymbles
