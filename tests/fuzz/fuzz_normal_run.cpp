// Fuzz target: a whole normal run (load, check, display, advance, save) on an arbitrary catalogue image.
// The first byte picks the options: bit 0 a read-only file, bit 1 the upper-case name,
// bit 2 a "/P" pause, bit 3 a display that cannot be written (a full disk), bits 4 to 7
// the clock's second; the rest is the file.
#include <cstdint>
#include <string>

#include "fuzz_checks.h"
#include "errors/error_trap.h"
#include "errors/expected_messages.h"
#include "main/program.h"
#include "support/memory_screen.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"
#include "support/run_zymbles.h"

using namespace zymbles;
using fuzzing::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [options, rest] = fuzzing::TakeOptions(data, size);
  const std::string image(rest);
  const bool writable = (options & 1) == 0;
  const std::string name = (options & 2) ? "ZYMBLE.DAT" : std::string(kCatalogueName);
  const std::string tail = (options & 4) ? "/P3" : "";
  const bool displayFails = (options & 8) != 0;
  const int second = static_cast<int>(options >> 4) * 3;

  MemoryFileSystem files;
  const auto file = files.Add(name, image, writable);
  MemoryScreen screen;
  if (displayFails) screen.failFlushWith = 61;
  ScriptedKeyboard keyboard;
  FixedClock clock(std::string("23:59:") + static_cast<char>('0' + second / 10) + static_cast<char>('0' + second % 10));
  Services services{files, screen, keyboard, clock};
  const RunOutcome outcome = testing::RunZymbles(tail, services);
  const bool completed = outcome == RunOutcome::Exited(0);

  // The run completes exactly when the state loads, the entry's bytes all unscramble,
  // the display reaches the screen and the file may be written. A display that cannot
  // be written leaves the position where it was.
  const fuzzing::Loaded loaded = fuzzing::TryLoad(image);
  bool entryReadable = loaded.ok;
  if (loaded.ok) {
    const std::size_t start = static_cast<std::size_t>(loaded.catalogue.currentEntry) * kRecordLength;
    for (std::size_t i = start; i < start + kRecordLength && i < image.size(); ++i) {
      if (static_cast<unsigned char>(image[i]) > kScrambleKey) entryReadable = false;
    }
  }
  Require(outcome == RunOutcome::Exited(entryReadable && writable && !displayFails ? 0 : kFailureStatus));
  Require(screen.messages.empty() == completed);
  if (entryReadable && displayFails) Require(screen.messages == expected::Unexpected(" 61 "));
  if (entryReadable && !displayFails && !writable) {
    Require(screen.messages == expected::kNoAccess + expected::ReasonLine("/home/user/" + name, "Path/File access error"));
  }

  fuzzing::RequireOnlyTheHeaderChanged(image, *file);
  Require(file->writes.size() == (completed ? 1u : 0u));
  if (completed) {
    const fuzzing::Loaded next = fuzzing::TryLoad(file->bytes);
    Require(next.catalogue.method == loaded.catalogue.method);
    Require(next.catalogue.currentEntry <= kMaxStoredEntry);
    Require(keyboard.sleeps == (tail.empty() ? 0 : 4));
  }
  fuzzing::RequireNoControlCharacters(screen.printed);
  Require(screen.released);
  return 0;
}
