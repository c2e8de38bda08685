// Sorting error numbers into their classes and writing each class's message into a fixed buffer.
#include "errors/error_trap.h"

#include <cstring>

namespace zymbles {

namespace {

constexpr std::string_view kCutMark = "...";

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }

}  // namespace

void TrapMessage::Append(std::string_view text) {
  if (text.size() <= kCapacity - length_) {
    std::memcpy(bytes_.data() + length_, text.data(), text.size());
    length_ += text.size();
    return;
  }
  // Cut, once: whole characters only, then the mark that says so; what comes later is dropped.
  if (cut_) return;
  cut_ = true;
  while (kCapacity - length_ < kCutMark.size()) {
    do {
      --length_;
    } while (length_ > 0 && IsContinuationByte(bytes_[length_]));
  }
  std::size_t taken = kCapacity - length_ - kCutMark.size();
  while (taken > 0 && IsContinuationByte(text[taken])) --taken;
  std::memcpy(bytes_.data() + length_, text.data(), taken);
  length_ += taken;
  std::memcpy(bytes_.data() + length_, kCutMark.data(), kCutMark.size());
  length_ += kCutMark.size();
}

void TrapMessage::AppendNumber(int number) {
  // Digits from the last one back. The magnitude is taken unsigned: that of the most negative
  // int has no int (nor, where long is as wide as int, long) to hold it.
  char digits[24];
  std::size_t at = sizeof digits;
  const auto bits = static_cast<unsigned>(number);
  unsigned magnitude = number < 0 ? 0u - bits : bits;
  do {
    digits[--at] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (number < 0) digits[--at] = '-';
  Append({digits + at, sizeof digits - at});
}

void TrapMessage::AppendPrintForm(int number) {
  if (number >= 0) Append(" ");
  AppendNumber(number);
  Append(" ");
}

void AppendErrorText(TrapMessage& message, const RunError& error) {
  if (error.Reason() != nullptr) {
    message.Append(error.Reason());
  } else if (const ErrorKind* kind = FindErrorKind(error.Number())) {
    message.Append(kind->name);
  } else {
    message.Append("error ");
    message.AppendNumber(error.Number());
  }
}

TrapMessage StreamFailureMessage(FailedStream stream, const RunError& error, std::string_view program) {
  TrapMessage message;
  message.Append(program);
  message.Append(stream == FailedStream::kStandardInput ? ": cannot read standard input: " : ": cannot write to standard output: ");
  AppendErrorText(message, error);
  message.Append("\n");
  return message;
}

TrapMessage ErrorMessage(int number) {
  TrapMessage message;
  switch (ClassOfError(number)) {
    case ErrorClass::kMemory:
      message.Append("An OUT OF MEMORY error has occured.  Program aborted.\n");
      break;
    case ErrorClass::kDamagedFile:
      message.Append("The file ZYMBLE.DAT has been internally damaged.  Program aborted.\n");
      break;
    case ErrorClass::kNoAccess:
      // The example's two lines stand at column 5.
      message.Append(
          "Unable to access ZYMBLE.DAT make sure it is in the same directory as\n"
          "ZYMBLES.EXE and it is located in the current directory.  An example:\n"
          "    cd <directory that contains ZYMBLES>\n"
          "    ZYMBLES\n");
      break;
    case ErrorClass::kUnexpected:
      message.Append("An unexpected error has occured (code #");
      message.AppendPrintForm(number);
      message.Append(
          ").  Please send this\n"
          "error code to this program's author so that he can fix this bug.\n"
          "Also, make sure you have a copy of the original, unmodified program.\n"
          "Thank you.\n");
      break;
  }
  return message;
}

TrapMessage ErrorMessage(const RunError& error) {
  const bool output = error.Stream() == FailedStream::kStandardOutput && error.Number() != errors::kDiskFull;
  if (!output && error.Stream() != FailedStream::kStandardInput) return ErrorMessage(error.Number());
  // Output whose reader has gone comes with no reason: it is told by nothing, as other tools do.
  if (output && error.Reason() == nullptr) return {};
  return StreamFailureMessage(error.Stream(), error);
}

}  // namespace zymbles
