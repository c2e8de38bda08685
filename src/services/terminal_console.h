// The console of a terminal: one buffer and the cursor and viewport sequences, over the platform's byte sink.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "services/console.h"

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
  // Told once the viewport is given back and the buffer written, on every way out.
  virtual void Released() {}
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

  ConsoleSink& sink_;
  std::string buffer_;
  bool viewportSet_ = false;
};

}  // namespace zymbles
