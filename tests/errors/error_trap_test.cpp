// The error trap's classes and their messages, each checked whole, and the standard streams named.
#include "errors/error_trap.h"

#include <gtest/gtest.h>

#include <limits>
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

TEST(TrapMessage, WritesEveryIntsDigits) {
  constexpr int kMost = std::numeric_limits<int>::max();
  constexpr int kLeast = std::numeric_limits<int>::min();
  const struct {
    int number;
    std::string digits;
  } cases[] = {{0, "0"},
               {-1, "-1"},
               {kMost, std::to_string(kMost)},
               {kLeast, std::to_string(kLeast)},
               {kLeast + 1, std::to_string(kLeast + 1)}};
  for (const auto& c : cases) {
    TrapMessage message;
    message.AppendNumber(c.number);
    EXPECT_EQ(message.Text(), c.digits);
  }
}

TEST(ErrorText, TheSystemsReasonElseTheTablesNameElseTheNumber) {
  const struct {
    RunError error;
    const char* text;
  } cases[] = {
      {RunError(70, "Read-only file system"), "Read-only file system"},
      {RunError(70), "Permission denied"},
      {RunError(99), "error 99"},
      {RunError(-4), "error -4"},
      // An empty reason is still the system's word.
      {RunError(53, ""), ""},
  };
  for (const auto& c : cases) {
    TrapMessage message;
    AppendErrorText(message, c.error);
    EXPECT_EQ(message.Text(), c.text) << c.error.Number();
  }
}

TEST(RunError, KeepsItsOwnCopyOfTheReason) {
  char words[] = "Input/output error";
  const RunError error(57, words);
  words[0] = 'X';
  EXPECT_STREQ(error.Reason(), "Input/output error");
  const RunError copied = error;
  EXPECT_STREQ(copied.Reason(), "Input/output error");
  EXPECT_EQ(RunError(57).Reason(), nullptr);
}

TEST(RunError, CutsALongReasonAtItsCapacityBetweenCharacters) {
  constexpr std::size_t kCapacity = RunError::kReasonCapacity;
  const std::string exact(kCapacity, 'r');
  const std::string ascii = exact + "s";
  // A two-byte character ("\xc3\xa9") that would straddle the capacity is dropped whole.
  const std::string straddling = std::string(kCapacity - 1, 'r') + "\xc3\xa9" + "tail";
  const std::string fitting = std::string(kCapacity - 2, 'r') + "\xc3\xa9" + "tail";
  const struct {
    std::string reason;
    std::string kept;
  } cases[] = {
      {exact, exact},
      {ascii, exact},
      {straddling, std::string(kCapacity - 1, 'r')},
      {fitting, std::string(kCapacity - 2, 'r') + "\xc3\xa9"},
  };
  for (const auto& c : cases) EXPECT_EQ(RunError(57, c.reason.c_str()).Reason(), c.kept) << c.reason.size();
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

TEST(TrapMessage, CutsTextPastItsCapacityAtACharacterAndMarksTheCut) {
  const std::string e = "\xC3\xA9";  // é, two bytes
  std::string accented;
  for (int i = 0; i < 300; ++i) accented += e;
  const std::size_t kCapacity = TrapMessage::kCapacity;
  const struct {
    std::string first;
    std::string second;
    std::string expected;
  } cases[] = {
      // Room for the mark is made in what was there, back to a character's start.
      {std::string(kCapacity - 2, 'x'), " 123", std::string(kCapacity - 3, 'x') + "..."},
      {"a" + accented.substr(0, kCapacity - 2), "more", "a" + accented.substr(0, kCapacity - 4) + "..."},
      // A text cut in the middle of a character keeps none of it.
      {"ab", accented, "ab" + accented.substr(0, kCapacity - 6) + "..."},
  };
  for (const auto& c : cases) {
    TrapMessage message;
    message.Append(c.first);
    message.Append(c.second);
    message.Append("dropped");
    EXPECT_EQ(message.Text(), c.expected) << c.first.size();
    EXPECT_LE(message.Text().size(), kCapacity);
  }
}

}  // namespace
}  // namespace zymbles
