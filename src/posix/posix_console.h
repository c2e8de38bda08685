// The real console: standard output as the screen, ECMA-48 sequences for the cursor and viewport,
// standard error for messages.
#pragma once

#include <optional>
#include <string>

#include "services/console.h"
#include "services/terminal_charset.h"

namespace zymbles {

// A display that cannot be written raises a RunError naming standard output, with strerror's
// words as its reason; a broken pipe (SIGPIPE ignored) raises one without a reason.
// A display that is a terminal gets its text in the locale's character set; others UTF-8.
class PosixConsole : public Console {
 public:
  explicit PosixConsole(int displayFd = 1, int messageFd = 2) : displayFd_(displayFd), messageFd_(messageFd) {}

  void Print(std::string_view text) override { buffer_ += text; }
  void Locate(int row, int column) override;
  void ViewportAndClear() override;
  void Flush() override;
  void Message(std::string_view text) override;
  std::optional<ScreenSize> Size() override;
  void Release() override;

 private:
  int displayFd_;
  int messageFd_;
  std::string buffer_;
  bool viewportSet_ = false;
  // Looked up the first time text beyond ASCII is written: most runs never need it.
  std::optional<TerminalCharset> charset_;
  void EncodeBuffer();
};

}  // namespace zymbles
