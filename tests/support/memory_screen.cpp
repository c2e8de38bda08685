// The in-memory screen: a character grid, a cursor, wrap at column 80, scrolling in the viewport.
#include "support/memory_screen.h"

#include <algorithm>

#include "services/cp437.h"
#include "errors/run_error.h"

namespace zymbles {

// Keeps a grid of characters and a cursor counted from 1, and changes them as printed text would
// change a terminal. Print decodes UTF-8 and hands each character to Put, which wraps at the last
// column; LineBreak moves down or scrolls the rows of the viewport. Row and Text read the grid
// back. The cursor must stay within rows_ and columns_, because Put indexes the cells with it
// unchecked.
MemoryScreen::MemoryScreen() {
  for (auto& row : cells_) row.fill(U' ');
}

MemoryScreen::MemoryScreen(ScreenSize terminal) : MemoryScreen() {
  Resize(terminal);
  // Resize has just opened the viewport to all rows; this holds it to 24 until ViewportAndClear. A
  // 10-row terminal keeps 10.
  viewportBottom_ = std::min(rows_, kScreenRows - 1);
}

void MemoryScreen::Resize(ScreenSize terminal) {
  size = terminal;
  // The lower limit of 1 keeps the cursor and the bottom row valid even for a size of 0, while
  // Size still reports the size as given.
  rows_ = std::clamp(terminal.rows, 1, kScreenRows);
  columns_ = std::clamp(terminal.columns, 1, kScreenColumns);
  for (std::size_t row = 0; row < cells_.size(); ++row) {
    for (std::size_t column = 0; column < cells_[row].size(); ++column) {
      // Blanked so that old text does not come back when the terminal grows again.
      if (row >= static_cast<std::size_t>(rows_) || column >= static_cast<std::size_t>(columns_)) cells_[row][column] = U' ';
    }
  }
  viewportBottom_ = rows_;
  cursorRow = std::min(cursorRow, rows_);
  cursorColumn = std::min(cursorColumn, columns_);
}

void MemoryScreen::LineBreak() {
  cursorColumn = 1;
  // On the viewport's last row, or below it where Locate may go, the rows scroll and the cursor
  // keeps its row.
  if (cursorRow < viewportBottom_) {
    ++cursorRow;
    return;
  }
  const auto bottom = static_cast<std::size_t>(viewportBottom_);
  for (std::size_t row = 1; row < bottom; ++row) cells_[row - 1] = cells_[row];
  cells_[bottom - 1].fill(U' ');
}

void MemoryScreen::Put(char32_t c) {
  if (c == U'\n') {
    LineBreak();
    return;
  }
  cells_[static_cast<std::size_t>(cursorRow - 1)][static_cast<std::size_t>(cursorColumn - 1)] = c;
  // Wraps at once: a character in column 80 moves the cursor to the next row, so a "\n" right
  // after it leaves an empty row.
  if (++cursorColumn > columns_) LineBreak();
}

void MemoryScreen::Print(std::string_view text) {
  printed += text;
  while (!text.empty()) {
    char32_t c;
    text.remove_prefix(DecodeUtf8(text, c));
    Put(c);
  }
}

void MemoryScreen::Locate(int row, int column) {
  // A terminal keeps the cursor on its screen.
  cursorRow = std::clamp(row, 1, rows_);
  cursorColumn = std::clamp(column, 1, columns_);
}

void MemoryScreen::ViewportAndClear() {
  for (auto& row : cells_) row.fill(U' ');
  // Rows 1 to 25, which a shorter terminal takes as all its rows.
  viewportBottom_ = std::min(kScreenRows, rows_);
  cursorRow = 1;
  cursorColumn = 1;
}

void MemoryScreen::Flush() {
  ++flushes;
  // Raised before the plan is asked, so such a flush counts in flushes but not in the plan.
  if (failFlushWith != 0) throw RunError(failFlushWith, nullptr, FailedStream::kStandardOutput);
  if (faults != nullptr && faults->Fails(Operation::kFlush)) faults->Raise(FailedStream::kStandardOutput);
}

void MemoryScreen::Message(std::string_view text) {
  if (faults != nullptr && faults->Fails(Operation::kMessage)) return;
  messages += text;
  // Print draws the message on the grid but also adds it to printed, which is put back to hold the
  // program's own output alone.
  const std::string kept = printed;
  Print(text);
  printed = kept;
}

std::string MemoryScreen::Row(int n) const {
  std::string line;
  for (char32_t c : cells_.at(static_cast<std::size_t>(n - 1))) AppendUtf8(line, c);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::string MemoryScreen::Text() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) text += Row(row) + (row < rows_ ? "\n" : "");
  return text;
}

}  // namespace zymbles
