// An in-memory 80 x 25 screen that follows the console's rules, for tests and fuzzing; or a
// terminal of another size, of which it keeps the rows and columns within 80 x 25.
#pragma once

#include <array>
#include <string>

#include "services/console.h"
#include "support/fault_plan.h"

namespace zymbles {

class MemoryScreen : public Console {
 public:
  MemoryScreen();
  // A terminal of this size: Size reports it, and a smaller one has fewer rows or columns.
  explicit MemoryScreen(ScreenSize terminal);
  // The terminal takes a new size, as a window does: what lies beyond it is lost, the scroll
  // region becomes the whole screen and the cursor stays within it.
  void Resize(ScreenSize terminal);

  void Print(std::string_view text) override;
  void Locate(int row, int column) override;
  void ViewportAndClear() override;
  void Flush() override;
  void Message(std::string_view text) override;
  std::optional<ScreenSize> Size() override { return size; }
  void Release() override { released = true; }

  // Row n (from 1) as UTF-8, trailing blanks removed.
  std::string Row(int n) const;
  // The whole screen (its rows up to 25), rows joined by "\n", trailing blanks removed from each.
  std::string Text() const;
  int cursorRow = 1;
  int cursorColumn = 1;

  std::string printed;    // everything printed, in order
  std::string messages;   // everything passed to Message
  int flushes = 0;
  int failFlushWith = 0;  // when set, Flush raises this error number
  FaultPlan* faults = nullptr;  // when set, counts Flush and Message; a failing Message is lost
  bool released = false;
  std::optional<ScreenSize> size;  // what Size reports: no terminal unless a test sets one

 private:
  void Put(char32_t c);
  void LineBreak();
  std::array<std::array<char32_t, kScreenColumns>, kScreenRows> cells_{};
  int rows_ = kScreenRows;
  int columns_ = kScreenColumns;
  int viewportBottom_ = kScreenRows - 1;  // rows 1 to 24 until the viewport is set
};

}  // namespace zymbles
