// The error trap's classes and their messages, each checked whole.
#include "errors/error_trap.h"

#include <gtest/gtest.h>

#include "support/memory_screen.h"

namespace zymbles {
namespace {

const char* const kMemory = "An OUT OF MEMORY error has occured.  Program aborted.\n";
const char* const kDamaged = "The file ZYMBLE.DAT has been internally damaged.  Program aborted.\n";
const char* const kNoAccess =
    "Unable to access ZYMBLE.DAT make sure it is in the same directory as\n"
    "ZYMBLES.EXE and it is located in the current directory.  An example:\n"
    "    cd <directory that contains ZYMBLES>\n"
    "    ZYMBLES\n";

std::string Unexpected(const char* number) {
  return std::string("An unexpected error has occured (code #") + number +
         ").  Please send this\n"
         "error code to this program's author so that he can fix this bug.\n"
         "Also, make sure you have a copy of the original, unmodified program.\n"
         "Thank you.\n";
}

TEST(ErrorMessage, EachNumberGetsItsClassMessage) {
  for (int number : {7}) EXPECT_EQ(ErrorMessage(number), kMemory);
  for (int number : {9, 11, 13, 14, 54, 55, 59, 62}) EXPECT_EQ(ErrorMessage(number), kDamaged) << number;
  for (int number : {52, 53, 57, 64, 70, 71, 72, 75, 76}) EXPECT_EQ(ErrorMessage(number), kNoAccess) << number;
  EXPECT_EQ(ErrorMessage(5), Unexpected(" 5 "));
  EXPECT_EQ(ErrorMessage(6), Unexpected(" 6 "));
  EXPECT_EQ(ErrorMessage(61), Unexpected(" 61 "));
  EXPECT_EQ(ErrorMessage(63), Unexpected(" 63 "));
}

TEST(ErrorTrap, PrintsAtTheCursorAndEndsWithFailure) {
  MemoryScreen screen;
  screen.Print("\n<-= ");
  EXPECT_EQ(ErrorTrap(5, screen), kFailureStatus);
  EXPECT_EQ(screen.Row(2), "<-= An unexpected error has occured (code # 5 ).  Please send this");
  EXPECT_EQ(screen.Row(5), "Thank you.");
  EXPECT_EQ(screen.cursorRow, 6);
  EXPECT_EQ(screen.cursorColumn, 1);
}

}  // namespace
}  // namespace zymbles
