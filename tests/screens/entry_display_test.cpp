// The entry display: its three lines, code page 437 on the screen, and a damaged byte.
#include "screens/entry_display.h"

#include <gtest/gtest.h>

#include "support/memory_file_system.h"
#include "support/memory_screen.h"
#include "errors/run_error.h"
#include "support/catalogue_images.h"

namespace zymbles {
namespace {

// Runs one entry through the real load and display: it is stored in an in-memory file, loaded as
// entry 1, and everything the screen received is returned, line breaks included.
std::string Shown(const std::string& stem, const std::string& description) {
  MemoryFileSystem files;
  files.Add("zymble.dat", testing::CatalogueImage(1, 0, {{stem, description}}));
  CataloguePlace place;
  Catalogue catalogue = LoadCatalogue(files, CatalogueName{}, place);
  MemoryScreen screen;
  ShowEntry(catalogue, 1, screen);
  return screen.printed;
}

TEST(ShowEntry, PrintsEmptyLineNameLineAndWholeDescription) {
  // These blanks follow "=->" whatever the stem's length, so the name line has no fixed width.
  const std::string blanks15(15, ' ');
  const struct {
    // The description line is always 71 wide: the 13 characters of "A fine cheese" take 58 blanks.
    // Stems lose trailing blanks but keep leading ones.
    std::string stem, description, shown;
  } cases[] = {
      {"Cheese", "A fine cheese", "\n<-= CheeseZYMBLE =->" + blanks15 + "\nA fine cheese" + std::string(58, ' ') + "\n"},
      {"", "", "\n<-= ZYMBLE =->" + blanks15 + "\n" + std::string(71, ' ') + "\n"},
      {" Lead in ", "x", "\n<-=  Lead inZYMBLE =->" + blanks15 + "\nx" + std::string(70, ' ') + "\n"},
      {"ThirteenChars", std::string(71, 'd'), "\n<-= ThirteenCharsZYMBLE =->" + blanks15 + "\n" + std::string(71, 'd') + "\n"},
      // Code 0 shows as a blank and is not trimmed; pictographs and accents as UTF-8.
      {std::string("Nul\0", 4), "\x01\x0a\x1b\x7f\x82\xfe",
       "\n<-= Nul ZYMBLE =->" + blanks15 + "\n\u263a\u25d9\u2190\u2302\u00e9\u25a0" + std::string(65, ' ') + "\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Shown(c.stem, c.description), c.shown) << c.stem;
}

TEST(ShowEntry, DamagedByteStopsWhereItsFieldBegins) {
  for (const bool inName : {true, false}) {
    MemoryFileSystem files;
    std::string image = testing::CatalogueImage(1, 0, {{"Stem", "Text"}});
    // The header fills the first record, so entry 1 starts at kRecordLength. Offset 2 hits the "e"
    // of "Stem"; kNameLength + 5 lies past the four characters of "Text", so even a byte behind
    // the visible text counts.
    image[kRecordLength + (inName ? 2 : kNameLength + 5)] = '\xff';
    files.Add("zymble.dat", image);
    CataloguePlace place;
    Catalogue catalogue = LoadCatalogue(files, CatalogueName{}, place);
    MemoryScreen screen;
    try {
      ShowEntry(catalogue, 1, screen);
      // Without this, a display that raised no error would skip the catch and its check.
      ADD_FAILURE() << "a byte 255 was shown";
    } catch (const RunError& error) {
      EXPECT_EQ(error.Number(), 5);
    }
    // Nothing of the damaged field appears, not even the good "St" before the bad byte, while what
    // precedes the field stays printed.
    EXPECT_EQ(screen.printed, inName ? "\n<-= " : "\n<-= StemZYMBLE =->" + std::string(15, ' ') + "\n");
    // The record keeps what is stored.
    EXPECT_EQ(std::string(catalogue.entry.bytes.data(), kRecordLength), image.substr(kRecordLength, kRecordLength));
  }
}

}  // namespace
}  // namespace zymbles
