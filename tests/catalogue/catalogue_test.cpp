// Loading and checking the saved state, finding the file, and saving.
#include "catalogue/catalogue.h"

#include <gtest/gtest.h>

#include "support/memory_file_system.h"
#include "errors/run_error.h"
#include "support/catalogue_images.h"

namespace zymbles {
namespace {

using testing::CatalogueImage;
using testing::HeaderWithState;
using testing::NumberedEntries;

// The three saved values differ, so a mix-up of entry, method and count would show. The count of
// 10 comes from the file's length, not from the header.
TEST(LoadCatalogue, ReadsCountEntryAndMethod) {
  MemoryFileSystem files;
  files.Add("zymble.dat", CatalogueImage(3, 1, NumberedEntries(10)));
  CataloguePlace place;
  const Catalogue catalogue = LoadCatalogue(files, CatalogueName{}, place);
  EXPECT_EQ(catalogue.entryCount, 10);
  EXPECT_EQ(catalogue.currentEntry, 3);
  EXPECT_EQ(catalogue.method, 1);
  // The lock outlasts the load: it is still held here, while catalogue is in scope.
  EXPECT_TRUE(files.Find("zymble.dat")->locked);
}

TEST(LoadCatalogue, ReportsStateOutOfRangeAsDamage) {
  // Two records after the header make 3 * 84 = 252 bytes, and the count is the whole records less
  // two, so 1. One byte less leaves two whole records and a count of 0, which puts saved entry 1
  // out of range.
  const std::string oneEntry = testing::EntryRecord("A", "a") + testing::EntryRecord("", "");
  const struct {
    std::string image;
    bool damaged;
  } cases[] = {
      {HeaderWithState("00 1 0") + oneEntry, false},                 // 252 bytes: one entry
      {HeaderWithState("00 1 0") + oneEntry.substr(1), true},         // 251 bytes: none
      {HeaderWithState("00 2 0") + oneEntry, true},                  // one past the count
      {HeaderWithState("00 1 2") + oneEntry, false},
      {HeaderWithState("00 1 3") + oneEntry, true},                  // no such method
      {HeaderWithState("00 1 9") + oneEntry, true},
      {HeaderWithState("00 0 0") + oneEntry, true},                  // would show the header
      {HeaderWithState("-1 0") + oneEntry, true},
      {"", true},                                                    // empty: entry 0 of -2
      {std::string(100, ' '), true},
  };
  // A file system for each case, so that no image or lock carries over; a failure prints the first
  // six bytes, the saved state, to tell which case it was.
  for (const auto& c : cases) {
    MemoryFileSystem files;
    files.Add("zymble.dat", c.image);
    if (c.damaged) {
      CataloguePlace place;
      EXPECT_THROW(LoadCatalogue(files, CatalogueName{}, place), CatalogueDamaged) << c.image.substr(0, 6);
    } else {
      CataloguePlace place;
      EXPECT_NO_THROW(LoadCatalogue(files, CatalogueName{}, place)) << c.image.substr(0, 6);
    }
  }
}

TEST(LoadCatalogue, FindsTheNameIgnoringCaseAndNeverCreatesOne) {
  MemoryFileSystem files;
  // Only this file saves entry 2, so the entry loaded tells which file was chosen. Capitals sort
  // before small letters in ASCII, which puts "ZY" ahead of "Zy".
  files.Add("ZYMBLE.DAT", CatalogueImage(2, 0, NumberedEntries(2)));
  files.Add("Zymble.Dat", CatalogueImage(1, 0, NumberedEntries(2)));
  files.Add("zymble.dat.bak", CatalogueImage(1, 0, NumberedEntries(2)));
  CataloguePlace place;
  Catalogue catalogue = LoadCatalogue(files, CatalogueName{}, place);
  EXPECT_EQ(catalogue.currentEntry, 2);  // "ZYMBLE.DAT" sorts first
  catalogue.currentEntry = 1;
  SaveState(catalogue);
  // The save goes back to the file that was found, under its own spelling.
  EXPECT_EQ(files.Find("ZYMBLE.DAT")->bytes.substr(0, 6), "00 1 0");

  MemoryFileSystem empty;
  empty.Add("other.dat", "");
  try {
    LoadCatalogue(empty, CatalogueName{}, place);
    ADD_FAILURE() << "loaded a missing catalogue";
  } catch (const RunError& error) {
    EXPECT_EQ(error.Number(), 53);
  }
  // The failed load must leave no empty file behind, or a later load would find that and report
  // damage instead of error 53.
  EXPECT_EQ(empty.Find("zymble.dat"), nullptr);
}

TEST(SaveState, WritesOnlyTheHeaderRecord) {
  MemoryFileSystem files;
  // 200 entries keep 123, the entry saved below, within the count.
  const std::string image = CatalogueImage(5, 2, NumberedEntries(200));
  auto file = files.Add("zymble.dat", image);
  CataloguePlace place;
  Catalogue catalogue = LoadCatalogue(files, CatalogueName{}, place);
  ReadEntry(catalogue, 5);
  const CatalogueRecord shown = catalogue.entry;
  catalogue.currentEntry = 123;
  SaveState(catalogue);
  // The header is saved from a record of its own: the entry read stays as it is.
  EXPECT_EQ(catalogue.entry.bytes, shown.bytes);
  // The header is record 0, so entry n starts at n * 84: entry 5 at byte 420.
  EXPECT_EQ(std::string(shown.bytes.data(), kRecordLength), image.substr(5 * kRecordLength, kRecordLength));
  // One write of 84 bytes at offset 0; a second write would fail here even if it put back the same
  // bytes.
  ASSERT_EQ(file->writes.size(), 1u);
  EXPECT_EQ(file->writes[0], (std::pair<std::uint64_t, std::size_t>{0, kRecordLength}));
  // The entry is right-aligned in four characters, then come a blank, the method and seven blanks:
  // the 13 bytes of the name field.
  EXPECT_EQ(file->bytes.substr(0, 13), " 123 2       ");
  EXPECT_EQ(file->bytes.substr(kRecordLength), image.substr(kRecordLength));
}

TEST(SaveState, ReadOnlyCatalogueRaisesAccessErrorAndStaysUnchanged) {
  MemoryFileSystem files;
  const std::string image = CatalogueImage(1, 0, NumberedEntries(3));
  auto file = files.Add("zymble.dat", image, /*writable=*/false);
  CataloguePlace place;
  // Loading succeeds without write access; error 75 comes only with the save.
  Catalogue catalogue = LoadCatalogue(files, CatalogueName{}, place);
  catalogue.currentEntry = 2;
  try {
    SaveState(catalogue);
    ADD_FAILURE() << "saved into a read-only catalogue";
  } catch (const RunError& error) {
    EXPECT_EQ(error.Number(), 75);
  }
  EXPECT_EQ(file->bytes, image);
}

// The place is filled in by hand, with no load, and its fields are changed between the calls to
// choose each message.
TEST(ReasonLine, ALongPathIsCutAtItsFrontAndTheLineStillEndsWhole) {
  CataloguePlace place;
  place.inUse = true;
  place.folder = "/" + std::string(700, 'f');
  place.path = place.folder + "/zymble.dat";
  const auto expectCut = [](std::string_view line, std::string_view start, std::string_view end) {
    EXPECT_EQ(line.substr(0, start.size()), start) << line;
    // Without this check a short line would make the subtraction below wrap round and substr
    // throw. The assertion leaves only the lambda, so the later messages are still checked.
    ASSERT_GE(line.size(), end.size()) << line;
    EXPECT_EQ(line.substr(line.size() - end.size()), end) << line;
    EXPECT_LT(line.size(), TrapMessage::kCapacity) << line;
  };
  expectCut(ReasonLine(RunError(70, "Permission denied"), place).Text(), "zymbles: ...", "f/zymble.dat: Permission denied\n");
  place.stateRead = true;
  place.entryCount = 3;
  place.state = HeaderState{9, 0};
  expectCut(DamageLine(place).Text(), "zymbles: ...", "f/zymble.dat: the saved entry is 9, past the last one, 3\n");
  // A missing file is reported by its folder, so the cut text ends in the folder's last letters,
  // not in the file name.
  place.missing = true;
  expectCut(ReasonLine(RunError(53), place).Text(), "zymbles: no zymble.dat in ...",
            "ffff; make one with \"zymbledat build SOURCE\"\n");
}

}  // namespace
}  // namespace zymbles
