// A console sink in memory: keeps what each stream was given, and fails the display when told to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "errors/run_error.h"
#include "services/terminal_console.h"

namespace zymbles {

class RecordingSink : public ConsoleSink {
 public:
  bool WriteDisplay(std::string_view bytes) override {
    ++displayWrites;
    if (displayFails) return false;
    display += bytes;
    return true;
  }
  [[noreturn]] void RaiseDisplayFailure() override {
    throw RunError(errors::kDiskFull, "No space left on device", FailedStream::kStandardOutput);
  }
  void WriteMessage(std::string_view bytes) override { messages += bytes; }
  std::optional<ScreenSize> DisplaySize() override { return size; }
  void Released() override { ++releases; }

  std::string display;
  std::string messages;
  int displayWrites = 0;
  int releases = 0;
  bool displayFails = false;
  std::optional<ScreenSize> size;
};

}  // namespace zymbles
