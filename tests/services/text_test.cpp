// Case folding that touches the ASCII letters alone.
#include "services/text.h"

#include <gtest/gtest.h>

namespace zymbles {
namespace {

TEST(AsciiCase, FoldsTheLettersOnlyAndTheirNeighboursStay) {
  EXPECT_EQ(AsciiLower('A'), 'a');
  EXPECT_EQ(AsciiLower('Z'), 'z');
  EXPECT_EQ(AsciiUpper('a'), 'A');
  EXPECT_EQ(AsciiUpper('z'), 'Z');
  // The characters just outside each range, and bytes of other character sets, are no letters.
  for (const char c : {'@', '[', '`', '{', '5', '\xC9', '\xE9'}) {
    EXPECT_EQ(AsciiLower(c), c) << c;
    EXPECT_EQ(AsciiUpper(c), c) << c;
  }
}

TEST(AsciiCase, ComparesWholeTextsAndStarts) {
  EXPECT_TRUE(EqualIgnoringAsciiCase("ZYMBLE.DAT", "zymble.dat"));
  EXPECT_FALSE(EqualIgnoringAsciiCase("zymble.da", "zymble.dat"));
  EXPECT_FALSE(EqualIgnoringAsciiCase("zymble.dat", "zymble.da"));
  EXPECT_FALSE(EqualIgnoringAsciiCase("\xC9", "\xE9"));  // É and é in Latin-1 stay apart
  EXPECT_TRUE(StartsIgnoringAsciiCase("random", "RAN"));
  EXPECT_TRUE(StartsIgnoringAsciiCase("random", ""));
  EXPECT_FALSE(StartsIgnoringAsciiCase("ran", "random"));
  EXPECT_FALSE(StartsIgnoringAsciiCase("random", "rad"));
}

}  // namespace
}  // namespace zymbles
