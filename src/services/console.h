// The console the screens print on: text at the cursor, cursor moves, the viewport.
#pragma once

#include <optional>
#include <string_view>

namespace zymbles {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

struct ScreenSize {
  int columns = 0;
  int rows = 0;
};

// One per process, over standard output and standard error. Not thread-safe: the main thread
// only. Release may be called on the way out of any path, and again.
class Console {
 public:
  virtual ~Console() = default;

  // Writes UTF-8 text at the cursor; "\n" is the line break. Buffered until Flush.
  virtual void Print(std::string_view text) = 0;
  // Moves the cursor; row and column count from 1.
  virtual void Locate(int row, int column) = 0;
  // Makes rows 1 to 25 the viewport, clears it and puts the cursor at row 1, column 1.
  virtual void ViewportAndClear() = 0;
  // Sends what was printed. When it cannot be written, raises a RunError for standard output
  // (FailedStream::kStandardOutput) whose reason is the system's words, or no reason when
  // the reader went away (a broken pipe): that one ends the run without a message.
  virtual void Flush() = 0;
  // Writes an error or damage message at the cursor, after what was printed before it.
  // Never raises: a message that cannot be written is lost, and the run ends all the same.
  virtual void Message(std::string_view text) = 0;
  // The size of the screen the console draws on, or nothing when it is no terminal.
  virtual std::optional<ScreenSize> Size() = 0;
  // Undoes ViewportAndClear's viewport, keeping the cursor where it is; called on every way out.
  virtual void Release() = 0;
};

}  // namespace zymbles
