// The setup menu on an in-memory 80 x 25 screen: the layout, each kind of key, the closing scroll;
// and on terminals of 80 x 24 and of sizes that change while it is open.
#include "screens/setup_menu.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "catalogue/catalogue_format.h"
#include "main/program.h"
#include "support/memory_file_system.h"
#include "support/memory_screen.h"
#include "support/run_outcome_print.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"
#include "support/catalogue_images.h"
#include "support/run_zymbles.h"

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

  explicit Menu(int entry = 1, int method = 0, int count = 3, std::optional<ScreenSize> terminal = std::nullopt)
      : screen(terminal ? MemoryScreen(*terminal) : MemoryScreen()), image(CatalogueImage(entry, method, NumberedEntries(count))) {
    file = files.Add("zymble.dat", image);
  }
  RunOutcome Run(std::string_view keys) {
    keyboard.Type(keys);
    return testing::RunZymbles("/S", services);
  }
};

// The screen before the closing line scrolls it: row n then stands on row n - 1.
std::string RowBeforeClose(const MemoryScreen& screen, int row) { return screen.Row(row - 1); }

TEST(SetupMenu, DrawsTheLayoutAndScrollsOnClosing) {
  Menu menu(2, 1, 3);
  EXPECT_EQ(menu.Run("5"), RunOutcome::Exited(0));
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
    EXPECT_EQ(menu.Run(c.keys), RunOutcome::Exited(0)) << c.keys;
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
    EXPECT_EQ(menu.Run(c.keys), RunOutcome::Exited(0)) << c.keys;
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
  EXPECT_EQ(testing::RunZymbles("/S", menu.services), RunOutcome::Exited(0));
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
  EXPECT_EQ(testing::RunZymbles("/S", menu.services), RunOutcome::Signalled(15));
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
      // "<-= "; its last three line breaks (the line on the catalogue and the reason is the
      // last) fall on row 25 and scroll the screen three times.
      {"damaged name",
       [](Menu& m) {
         m.image[84 + 1] = '\xff';
         m.file->bytes = m.image;
       },
       "4",
       {{20, "<-= An unexpected error has occured (code # 5 ).  Please send this"},
        {23, "Thank you."},
        {24, "zymbles: /home/user/zymble.dat: Illegal function call"},
        {18, "Current Zymble # is  1  which is:"}}},
      // A failed save on "4": the access message from row 25, each line scrolling the screen.
      {"read-only save", [](Menu& m) { m.file->writable = false; }, "z4",
       {{20, "Unable to access ZYMBLE.DAT make sure it is in the same directory as"},
        {23, "    ZYMBLES"},
        {24, "zymbles: /home/user/zymble.dat: Path/File access error"},
        {19, "Entry number 2"}}},
  };
  for (const auto& c : cases) {
    Menu menu(1, 0, 3);
    c.spoil(menu);
    EXPECT_EQ(menu.Run(c.keys), RunOutcome::Exited(1)) << c.what;
    EXPECT_EQ(menu.file->bytes, menu.image) << c.what;
    for (const auto& [row, text] : c.rows) EXPECT_EQ(menu.screen.Row(row), text) << c.what << ", row " << row;
  }
}

// Keys from a script on a terminal that may change its size before any event: with the
// event kResized, as the keyboard reports a resize, or unannounced.
class TerminalKeyboard : public ScriptedKeyboard {
 public:
  explicit TerminalKeyboard(MemoryScreen& screen) : screen_(screen) {}

  // Keys, and sizes between them: "<60x18>" a resize with its event, "{60x18}" one the
  // keyboard never reports, "~" a resume, "^L" Ctrl-L.
  void Play(std::string_view script) {
    while (!script.empty()) {
      if (script[0] == '<' || script[0] == '{') {
        const std::size_t end = script.find_first_of(">}");
        const std::string size(script.substr(1, end - 1));
        const std::size_t x = size.find('x');
        resizes_.push_back({taken_ + events.size(), {std::stoi(size.substr(0, x)), std::stoi(size.substr(x + 1))}});
        if (script[0] == '<') Push({KeyEvent::Kind::kResized, "", 0});
        script.remove_prefix(end + 1);
      } else if (script.substr(0, 1) == "~") {
        Push({KeyEvent::Kind::kResumed, "", 0});
        script.remove_prefix(1);
      } else if (script.substr(0, 2) == "^L") {
        Type("\x0c");
        script.remove_prefix(2);
      } else {
        Type(script.substr(0, 1));
        script.remove_prefix(1);
      }
    }
  }

  KeyEvent WaitKey() override {
    // Each size takes effect once the events queued before it have been read.
    while (!resizes_.empty() && resizes_.front().first == taken_) {
      screen_.Resize(resizes_.front().second);
      resizes_.pop_front();
    }
    ++taken_;
    return ScriptedKeyboard::WaitKey();
  }

 private:
  MemoryScreen& screen_;
  std::deque<std::pair<std::size_t, ScreenSize>> resizes_;
  std::size_t taken_ = 0;
};

// The menu run directly (no closing line), on a terminal of the given first size.
struct MenuOnTerminal {
  MemoryFileSystem files;
  MemoryScreen screen;
  TerminalKeyboard keyboard{screen};
  MenuDecision decision;

  MenuOnTerminal(ScreenSize terminal, std::string_view script, int count = 3) : screen(terminal) {
    files.Add("zymble.dat", CatalogueImage(1, 0, NumberedEntries(count)));
    CataloguePlace place;
    Catalogue catalogue = LoadCatalogue(files, CatalogueName{}, place);
    keyboard.Play(script);
    decision = RunSetupMenu(catalogue, screen, keyboard);
  }
};

TEST(SetupMenu, OnTwentyFourRowsEveryRowStandsOneHigher) {
  const MenuOnTerminal tall({80, 25}, "z2");
  const MenuOnTerminal low({80, 24}, "z2");
  EXPECT_EQ(tall.screen.Row(6), "<-= Setup Menu =->");
  EXPECT_EQ(tall.screen.Row(24), "Entry number 2");
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(low.screen.Row(row), tall.screen.Row(row + 1)) << "row " << row;
  EXPECT_EQ(low.screen.cursorRow, 24);
  EXPECT_EQ(tall.screen.cursorRow, 25);

  // Through the whole run: z moves the entry, 4 saves it, the closing line is on row 24.
  Menu menu(1, 0, 3, ScreenSize{80, 24});
  EXPECT_EQ(menu.Run("z24"), RunOutcome::Exited(0));
  EXPECT_EQ(menu.file->bytes.substr(0, 6), "00 2 1");
  EXPECT_EQ(menu.screen.Row(23), "Changes have been saved.");
  EXPECT_EQ(menu.screen.Row(24), "");
  for (int row = 1; row <= 22; ++row) EXPECT_EQ(menu.screen.Row(row), low.screen.Row(row + 1)) << "row " << row;
  // Larger terminals keep the 25 rows of 80 x 25, the viewport included.
  const MenuOnTerminal large({100, 40}, "z2");
  EXPECT_EQ(large.screen.Text(), tall.screen.Text());
}

TEST(SetupMenu, ResizesAndCtrlLDrawTheWholeMenuAgain) {
  const struct {
    const char* script;
    ScreenSize fresh;       // the terminal of the fresh menu the screen must equal at the end
    const char* freshKeys;  // the keys that fresh menu is given
  } cases[] = {
      {"zz<60x18>za<80x25>z", {80, 25}, "zzz"},  // keys typed while too small change nothing
      {"z<60x18>4<80x25>", {80, 25}, "z"},       // not even 4
      {"z<79x25><80x25>a", {80, 25}, "za"},
      {"z{60x18}z{80x25}^Lz", {80, 25}, "zz"},   // an unannounced shrink is found by the next key
      {"z<60x18>{80x25}z", {80, 25}, "z"},       // typed blind: only the menu comes back
      {"z{60x5}{80x25}^L", {80, 25}, "z"},       // lost rows: Ctrl-L redraws them
      {"z{60x5}{80x25}~", {80, 25}, "z"},
      {"z{60x5}<80x25>", {80, 25}, "z"},
      {"z<80x24>2", {80, 24}, "z2"},
      {"z{80x24}2", {80, 24}, "z2"},             // the key is taken, then the menu moves up
      {"<80x24>z<80x25>", {80, 25}, "z"},
      {"z<100x40>", {80, 25}, "z"},
  };
  for (const auto& c : cases) {
    const MenuOnTerminal resized({80, 25}, c.script);
    const MenuOnTerminal fresh(c.fresh, c.freshKeys);
    EXPECT_EQ(resized.screen.Text(), fresh.screen.Text()) << c.script;
    EXPECT_EQ(resized.decision.entry, fresh.decision.entry) << c.script;
    EXPECT_EQ(resized.decision.method, fresh.decision.method) << c.script;
    EXPECT_FALSE(resized.decision.save) << c.script;
  }
}

TEST(SetupMenu, TooSmallATerminalShowsOneCentredLineAndTakesOnlyFive) {
  const struct {
    const char* script;  // ends in a key that must stay unread
    int rows;            // the rows the screen keeps
    int row;
    std::string line;
  } cases[] = {
      {"<60x18>12z4^L5z", 18, 9, "   The setup menu needs 80 x 24; this terminal is 60 x 18"},
      {"<79x30>12z4~5z", 25, 15, "            The setup menu needs 80 x 24; this terminal is 79 x 30"},
      {"{80x23}z5z", 23, 12, "             The setup menu needs 80 x 24; this terminal is 80 x 23"},
      {"<40x5>a5z", 5, 3, "The setup menu needs 80 x 24; this termi"},  // cut to the width: it never wraps
  };
  for (const auto& c : cases) {
    const MenuOnTerminal menu({80, 25}, c.script);
    EXPECT_FALSE(menu.decision.save) << c.script;
    EXPECT_EQ(menu.decision.method, kIncrementing) << c.script;
    EXPECT_EQ(menu.decision.entry, 1) << c.script;
    EXPECT_EQ(menu.keyboard.events.size(), 1u) << c.script << ": 5 leaves";
    std::string expected;
    for (int row = 1; row <= c.rows; ++row) expected += (row == c.row ? c.line : "") + (row < c.rows ? "\n" : "");
    EXPECT_EQ(menu.screen.Text(), expected) << c.script;
    // The closing line then comes on the terminal's last row.
    EXPECT_EQ(menu.screen.cursorRow, c.rows) << c.script;
  }
  // A signal leaves too, as "5" does.
  MenuOnTerminal signalled({80, 25}, "");
  signalled.keyboard.Play("<60x18>z");
  signalled.keyboard.Push({KeyEvent::Kind::kSignal, "", 2});
  signalled.keyboard.Type("4");
  CataloguePlace place;
  Catalogue catalogue = LoadCatalogue(signalled.files, CatalogueName{}, place);
  const MenuDecision decision = RunSetupMenu(catalogue, signalled.screen, signalled.keyboard);
  EXPECT_EQ(decision.signal, 2);
  EXPECT_FALSE(decision.save);
  EXPECT_EQ(decision.entry, 1);
  EXPECT_EQ(signalled.keyboard.events.size(), 1u);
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
    EXPECT_EQ(menu.Run(c.keys), RunOutcome::Exited(0)) << c.keys << " on " << c.entry;
    const CatalogueRecord header = EncodeHeader(static_cast<std::int16_t>(c.shown), kIncrementing);
    EXPECT_EQ(menu.file->bytes.substr(0, kRecordLength), std::string(header.bytes.data(), kRecordLength))
        << c.keys << " on " << c.entry;
    EXPECT_NE(RowBeforeClose(menu.screen, 21).find(" " + std::to_string(c.shown) + " "), std::string::npos)
        << c.keys << " on " << c.entry << ": " << RowBeforeClose(menu.screen, 21);
  }
}

}  // namespace
}  // namespace zymbles
