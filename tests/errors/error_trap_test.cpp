// The error trap's classes and their messages, each checked whole, and the standard streams named.
#include "errors/error_trap.h"

#include <gtest/gtest.h>

#include <string>

#include "errors/expected_messages.h"

namespace zymbles {
namespace {

using expected::Unexpected;

std::string Message(int number) { return std::string(ErrorMessage(number).Text()); }
std::string Message(const RunError& error) { return std::string(ErrorMessage(error).Text()); }

TEST(ErrorMessage, EachNumberGetsItsClassMessage) {
  for (int number : {7}) EXPECT_EQ(Message(number), expected::kMemory);
  for (int number : {9, 11, 13, 14, 54, 55, 59, 62}) EXPECT_EQ(Message(number), expected::kDamaged) << number;
  for (int number : {52, 53, 57, 64, 70, 71, 72, 75, 76}) EXPECT_EQ(Message(number), expected::kNoAccess) << number;
  const struct {
    int number;
    const char* printForm;
  } unexpected[] = {{5, " 5 "}, {6, " 6 "}, {51, " 51 "}, {61, " 61 "}, {63, " 63 "}, {67, " 67 "},
                    {0, " 0 "}, {99, " 99 "}, {-3, "-3 "}, {32767, " 32767 "}, {-2147483647 - 1, "-2147483648 "}};
  for (const auto& c : unexpected) EXPECT_EQ(Message(c.number), Unexpected(c.printForm)) << c.number;
}

TEST(ErrorMessage, AFailedStandardStreamIsNamedWithItsReason) {
  const struct {
    RunError error;
    std::string message;
  } cases[] = {
      {RunError(52, "Bad file descriptor", FailedStream::kStandardOutput),
       "zymbles: cannot write to standard output: Bad file descriptor\n"},
      // Output with no reason is a pipe whose reader has gone: told by nothing.
      {RunError(57, nullptr, FailedStream::kStandardOutput), ""},
      {RunError(57, "Input/output error", FailedStream::kStandardInput),
       "zymbles: cannot read standard input: Input/output error\n"},
      {RunError(70, nullptr, FailedStream::kStandardInput), "zymbles: cannot read standard input: Permission denied\n"},
      {RunError(99, nullptr, FailedStream::kStandardInput), "zymbles: cannot read standard input: error 99\n"},
      // A full disk keeps its own message, whichever stream filled it.
      {RunError(61, "No space left on device", FailedStream::kStandardOutput), Unexpected(" 61 ")},
      // A failure about the files is told by its number alone, reason or not.
      {RunError(53, "No such file or directory"), expected::kNoAccess},
      {RunError(7), expected::kMemory},
  };
  for (const auto& c : cases) EXPECT_EQ(Message(c.error), c.message) << c.error.Number();
}

TEST(TrapMessage, CutsTextPastItsCapacity) {
  TrapMessage message;
  message.Append(std::string(TrapMessage::kCapacity - 2, 'x'));
  message.AppendPrintForm(123);
  message.Append("more");
  EXPECT_EQ(message.Text(), std::string(TrapMessage::kCapacity - 2, 'x') + " 1");
}

}  // namespace
}  // namespace zymbles
