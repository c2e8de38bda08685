// The console of a terminal: one buffer and the cursor and viewport sequences, over the platform's byte sink.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "services/console.h"
#include "services/terminal_charset.h"

namespace zymbles {

// What a platform gives the terminal console: its display and its message stream as bytes.
// Used from the main thread only.
class ConsoleSink {
 public:
  virtual ~ConsoleSink() = default;
  // Writes all of bytes to the display (standard output); false when it cannot, the failure
  // kept for RaiseDisplayFailure.
  virtual bool WriteDisplay(std::string_view bytes) = 0;
  // Raises the RunError for standard output that the last failed WriteDisplay stands for.
  [[noreturn]] virtual void RaiseDisplayFailure() = 0;
  // Writes all of bytes to standard error; a failure is lost. Allocates nothing.
  virtual void WriteMessage(std::string_view bytes) = 0;
  // The size of the screen the display is, or nothing when it is no terminal.
  virtual std::optional<ScreenSize> DisplaySize() = 0;
  // Whether the display shows text in the character set the locale names (a POSIX terminal);
  // otherwise it takes UTF-8 (pipes, files, a Windows console set to UTF-8).
  virtual bool DisplayFollowsTheLocale() { return false; }
  // How to ask the C library for the locale's code set, when its name gives none; nullptr: not asked.
  virtual LibraryCodeSet CodeSetOfTheLibrary() { return nullptr; }
  // Told once the viewport is given back and the buffer written, on every way out.
  virtual void Released() {}
};

// For a platform that tries its console before the menu draws on it: the sequence that puts the
// cursor at row, column (from 1), and the question where the cursor is, which a terminal
// answers on its input as CSI row ; column R.
std::string CursorToSequence(int row, int column);
std::string_view CursorQuerySequence();

// Follows the characters of a console's input for the answer to CursorQuerySequence.
class CursorAnswer {
 public:
  enum class Step { kOther, kPart, kComplete };
  // kOther for a character before the answer began; kPart within it; kComplete for its last.
  Step Take(char32_t character);

 private:
  bool started_ = false;
};

// Console over a sink: all text and sequences are gathered in one buffer and written by Flush,
// so a screen goes out in one write. Not thread-safe; one per program.
class TerminalConsole : public Console {
 public:
  explicit TerminalConsole(ConsoleSink& sink) : sink_(sink) {}

  void Print(std::string_view text) override { buffer_ += text; }
  void Locate(int row, int column) override;
  void ViewportAndClear() override;
  void Flush() override;
  void Message(std::string_view text) override;
  std::optional<ScreenSize> Size() override { return sink_.DisplaySize(); }
  void Release() override;

 private:
  // Writes what is buffered, whether or not it can be; for the ways out that must not raise.
  void WriteBufferQuietly();
  // Puts the buffer in the display's character set, looked up the first time text beyond
  // ASCII is written: most runs never need it.
  void EncodeBuffer();

  ConsoleSink& sink_;
  std::string buffer_;
  bool viewportSet_ = false;
  std::optional<TerminalCharset> charset_;
};

}  // namespace zymbles
