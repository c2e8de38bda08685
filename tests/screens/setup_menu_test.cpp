// The setup menu on an in-memory 80 x 25 screen: the layout, each kind of key, the closing scroll.
#include "screens/setup_menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "catalogue/catalogue_format.h"
#include "main/program.h"
#include "support/memory_file_system.h"
#include "support/memory_screen.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"
#include "support/catalogue_images.h"

namespace zymbles {
namespace {

using testing::CatalogueImage;
using testing::NumberedEntries;

struct Menu {
  MemoryFileSystem files;
  MemoryScreen screen;
  ScriptedKeyboard keyboard;
  FixedClock clock;
  Services services{files, screen, keyboard, clock};
  std::shared_ptr<MemoryFileImage> file;
  std::string image;

  explicit Menu(int entry = 1, int method = 0, int count = 3) : image(CatalogueImage(entry, method, NumberedEntries(count))) {
    file = files.Add("zymble.dat", image);
  }
  int Run(std::string_view keys) {
    keyboard.Type(keys);
    return Main("/S", services);
  }
};

// The screen before the closing line scrolls it: row n then stands on row n - 1.
std::string RowBeforeClose(const MemoryScreen& screen, int row) { return screen.Row(row - 1); }

TEST(SetupMenu, DrawsTheLayoutAndScrollsOnClosing) {
  Menu menu(2, 1, 3);
  EXPECT_EQ(menu.Run("5"), 0);
  const std::string blanks15(15, ' ');
  const struct {
    int row;
    std::string text;
  } rows[] = {
      {2, ""},
      {5, ""},
      {6, "<-= Setup Menu =->"},
      {8, "Options for choosing Zymbles:"},
      {10, "  (1) Incrementing cycle starting with Zymble # 2"},
      {11, "  (2) Decrementing cycle starting with Zymble # 2"},
      {12, "  (3) Random choice (repeats may occur)"},
      {13, "  (4) Exit and save changes"},
      {14, "  (5) Abort without saving changes"},
      {16, "  or use the 'A' or 'Z' keys to change current Zymble #"},
      {20, "Current method: (2) Decrementing"},
      {21, "Current Zymble # is  2  which is:"},
      {22, ""},
      {23, "<-= Stem2ZYMBLE =->"},
      {24, "Entry number 2"},
      {25, "Aborted."},
  };
  for (const auto& r : rows) EXPECT_EQ(RowBeforeClose(menu.screen, r.row), r.text) << "row " << r.row;
  EXPECT_EQ(menu.screen.Row(25), "");
  EXPECT_EQ(menu.screen.cursorRow, 25);
  EXPECT_EQ(menu.file->bytes, menu.image);
  EXPECT_TRUE(menu.screen.released);
}

TEST(SetupMenu, KeysChangeMethodAndEntryAndFourSaves) {
  const struct {
    const char* keys;
    int entry, method, count;
    const char* saved;  // nullptr: the file must stay byte-identical
    const char* methodRow;
  } cases[] = {
      {"4", 1, 0, 3, "00 1 0", "Current method: (1) Incrementing"},
      {"24", 1, 0, 3, "00 1 1", "Current method: (2) Decrementing"},
      {"3z4", 1, 0, 3, "00 2 2", "Current method: (3) Random"},
      {"a4", 1, 0, 3, "00 3 0", nullptr},          // A on entry 1 wraps to the last
      {"Z4", 3, 1, 3, "00 1 1", nullptr},          // Z on the last wraps to 1
      {"aZzA4", 1, 0, 1, "00 1 0", nullptr},       // one entry: both stay on 1
      {"zzq!\x01" "4", 1, 2, 10, "00 3 2", nullptr},  // other keys change nothing
      {"a4", 1, 0, 10001, "9999 0", nullptr},      // the wrap stops at what the header can hold
      {"3zza5", 1, 0, 3, nullptr, "Current method: (3) Random"},
      {"zz", 1, 0, 3, nullptr, nullptr},           // the end of input leaves as 5 does
  };
  for (const auto& c : cases) {
    Menu menu(c.entry, c.method, c.count);
    EXPECT_EQ(menu.Run(c.keys), 0) << c.keys;
    if (c.saved) {
      EXPECT_EQ(menu.file->bytes.substr(0, 6), c.saved) << c.keys;
      EXPECT_EQ(menu.file->bytes.substr(84), menu.image.substr(84)) << c.keys;
      EXPECT_EQ(menu.screen.Row(24), "Changes have been saved.");
    } else {
      EXPECT_EQ(menu.file->bytes, menu.image) << c.keys;
      EXPECT_EQ(menu.screen.Row(24), "Aborted.");
    }
    if (c.methodRow) {
      EXPECT_EQ(RowBeforeClose(menu.screen, 20), c.methodRow) << c.keys;
    }
  }
}

TEST(SetupMenu, AnEntryAboveWhatTheHeaderHoldsIsTakenAs9999) {
  // "1E4" in the header's four characters reads as 10000, which four digits cannot store.
  const std::string entries = CatalogueImage(1, 0, NumberedEntries(10001)).substr(kRecordLength);
  const std::string image = testing::HeaderWithState("1E4 0") + entries;
  const struct {
    const char* keys;
    const char* saved;  // nullptr: the file must stay byte-identical
  } cases[] = {{"4", "9999 0"}, {"z4", "00 1 0"}, {"a4", "9998 0"}, {"5", nullptr}};
  for (const auto& c : cases) {
    Menu menu;
    menu.image = image;
    menu.file = menu.files.Add("zymble.dat", image);
    EXPECT_EQ(menu.Run(c.keys), 0) << c.keys;
    EXPECT_NE(menu.screen.printed.find("Current Zymble # is  9999  which is:"), std::string::npos) << c.keys;
    EXPECT_NE(menu.screen.printed.find("<-= Stem9999ZYMBLE =->"), std::string::npos) << c.keys;
    EXPECT_EQ(menu.screen.printed.find("10000"), std::string::npos) << c.keys;
    if (c.saved) {
      EXPECT_EQ(menu.file->bytes.substr(0, 6), c.saved) << c.keys;
      EXPECT_EQ(menu.file->bytes.substr(kRecordLength), entries) << c.keys;
    } else {
      EXPECT_EQ(menu.file->bytes, image) << c.keys;
    }
  }
}

TEST(SetupMenu, RedrawCoversLongerTextInPlace) {
  Menu menu(10, 0, 10);
  menu.keyboard.Type("z");  // 10 -> 1: shorter number, shorter stem
  menu.keyboard.Push({KeyEvent::Kind::kKey, std::string("\0H", 2), 0});  // an arrow key: redraw, no change
  menu.keyboard.Type("5");
  EXPECT_EQ(Main("/S", menu.services), 0);
  EXPECT_EQ(RowBeforeClose(menu.screen, 10), "  (1) Incrementing cycle starting with Zymble # 1");
  EXPECT_EQ(RowBeforeClose(menu.screen, 21), "Current Zymble # is  1  which is:");
  EXPECT_EQ(RowBeforeClose(menu.screen, 23), "<-= Stem1ZYMBLE =->");
  EXPECT_EQ(RowBeforeClose(menu.screen, 24), "Entry number 1");
}

TEST(SetupMenu, SignalLeavesAsFiveDoesAndResumeRedrawsWhole) {
  Menu menu(1, 0, 3);
  menu.keyboard.Type("z");
  menu.keyboard.Push({KeyEvent::Kind::kResumed, "", 0});
  menu.keyboard.Push({KeyEvent::Kind::kSignal, "", 15});
  EXPECT_EQ(Main("/S", menu.services), 128 + 15);
  EXPECT_EQ(menu.file->bytes, menu.image);
  EXPECT_EQ(menu.screen.Row(24), "Aborted.");
  EXPECT_EQ(RowBeforeClose(menu.screen, 6), "<-= Setup Menu =->");
  EXPECT_EQ(RowBeforeClose(menu.screen, 10), "  (1) Incrementing cycle starting with Zymble # 2");
}

TEST(SetupMenu, ErrorsPrintWhereTheCursorStands) {
  const struct {
    const char* what;
    std::function<void(Menu&)> spoil;
    const char* keys;
    std::vector<std::pair<int, std::string>> rows;
  } cases[] = {
      // A damaged byte in the name of the entry shown: the message continues row 23 after
      // "<-= "; its last two line breaks fall on row 25 and scroll the screen twice.
      {"damaged name",
       [](Menu& m) {
         m.image[84 + 1] = '\xff';
         m.file->bytes = m.image;
       },
       "4",
       {{21, "<-= An unexpected error has occured (code # 5 ).  Please send this"},
        {24, "Thank you."},
        {19, "Current Zymble # is  1  which is:"}}},
      // A failed save on "4": the access message from row 25, each line scrolling the screen.
      {"read-only save", [](Menu& m) { m.file->writable = false; }, "z4",
       {{21, "Unable to access ZYMBLE.DAT make sure it is in the same directory as"},
        {24, "    ZYMBLES"},
        {20, "Entry number 2"}}},
  };
  for (const auto& c : cases) {
    Menu menu(1, 0, 3);
    c.spoil(menu);
    EXPECT_EQ(menu.Run(c.keys), 1) << c.what;
    EXPECT_EQ(menu.file->bytes, menu.image) << c.what;
    for (const auto& [row, text] : c.rows) EXPECT_EQ(menu.screen.Row(row), text) << c.what << ", row " << row;
  }
}

// A and Z at the edges of the entries: each wraps only past the end, never one entry early.
TEST(SetupMenu, AAndZWrapOnlyPastTheEdges) {
  const struct {
    const char* keys;
    int entry, count;
    int shown;  // the entry saved and shown on row 21
  } cases[] = {
      {"Z4", 5, 5, 1},           // Z on the last
      {"Z4", 4, 5, 5},           // Z on the one before the last
      {"A4", 1, 5, 5},           // A on 1
      {"A4", 2, 5, 1},           // A on 2
      {"z4", 9999, 10001, 1},    // the last the header can hold counts as the last
      {"z4", 9998, 10001, 9999},
  };
  for (const auto& c : cases) {
    Menu menu(c.entry, 0, c.count);
    EXPECT_EQ(menu.Run(c.keys), 0) << c.keys << " on " << c.entry;
    const CatalogueRecord header = EncodeHeader(static_cast<std::int16_t>(c.shown), kIncrementing);
    EXPECT_EQ(menu.file->bytes.substr(0, kRecordLength), std::string(header.bytes.data(), kRecordLength))
        << c.keys << " on " << c.entry;
    EXPECT_NE(RowBeforeClose(menu.screen, 21).find(" " + std::to_string(c.shown) + " "), std::string::npos)
        << c.keys << " on " << c.entry << ": " << RowBeforeClose(menu.screen, 21);
  }
}

}  // namespace
}  // namespace zymbles
