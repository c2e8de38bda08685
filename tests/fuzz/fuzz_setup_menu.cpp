// Fuzz target: the setup menu ("/S") fed an arbitrary key stream on an arbitrary catalogue image.
// Byte 0: bit 0 a read-only file. Byte 1: n, the length of the key stream in the next n bytes,
// where NUL and the byte after it make one two-character key, 0xFE stands for a resume after
// a suspension and 0xFF for SIGTERM. The rest is the file.
#include <csignal>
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

namespace {

void QueueKeys(std::string_view stream, ScriptedKeyboard& keyboard) {
  for (std::size_t i = 0; i < stream.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(stream[i]);
    if (byte == 0xfe) {
      keyboard.Push({KeyEvent::Kind::kResumed, "", 0});
    } else if (byte == 0xff) {
      keyboard.Push({KeyEvent::Kind::kSignal, "", SIGTERM});
    } else if (byte == 0 && i + 1 < stream.size()) {
      keyboard.Push({KeyEvent::Kind::kKey, std::string(stream.substr(i++, 2)), 0});
    } else {
      keyboard.Push({KeyEvent::Kind::kKey, std::string(1, static_cast<char>(byte)), 0});
    }
  }
}

bool EndsTheMenu(const KeyEvent& event) {
  return event.kind == KeyEvent::Kind::kSignal ||
         (event.kind == KeyEvent::Kind::kKey && (event.key == "4" || event.key == "5"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool writable = (data[0] & 1) == 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::size_t keyLength = std::min<std::size_t>(data[1], rest.size());
  const std::string image(rest.substr(keyLength));

  MemoryFileSystem files;
  const auto file = files.Add(std::string(kCatalogueName), image, writable);
  MemoryScreen screen;
  ScriptedKeyboard keyboard;
  QueueKeys(rest.substr(0, keyLength), keyboard);
  const std::deque<KeyEvent> script = keyboard.events;
  FixedClock clock;
  Services services{files, screen, keyboard, clock};
  const RunOutcome outcome = testing::RunZymbles("/S", services);

  // Where the menu must stop: the first "4", "5" or signal, else the end of the keys.
  std::size_t end = 0;
  while (end < script.size() && !EndsTheMenu(script[end])) ++end;
  const KeyEvent ending = end < script.size() ? script[end] : KeyEvent{KeyEvent::Kind::kEndOfInput, "", 0};
  const bool saving = ending.kind == KeyEvent::Kind::kKey && ending.key == "4";
  const std::size_t taken = script.size() - keyboard.events.size();

  fuzzing::RequireOnlyTheHeaderChanged(image, *file);
  fuzzing::RequireNoControlCharacters(screen.printed);
  Require(screen.released);
  if (!fuzzing::TryLoad(image).ok) {
    Require(outcome == RunOutcome::Exited(kFailureStatus) && taken == 0);
    return 0;
  }
  Require(taken <= end + 1);
  if (outcome == RunOutcome::Exited(kFailureStatus)) {
    // A damaged entry on a redraw, or a save on "4" that the file refuses.
    Require(file->writes.empty());
    const bool refusedSave = saving && !writable && taken == end + 1;
    const std::string where = "/home/user/zymble.dat";
    Require(screen.messages == (refusedSave ? expected::kNoAccess + expected::ReasonLine(where, "Path/File access error")
                                            : expected::Unexpected(" 5 ") + expected::ReasonLine(where, "Illegal function call")));
    return 0;
  }
  Require(outcome == (ending.kind == KeyEvent::Kind::kSignal ? RunOutcome::Signalled(SIGTERM) : RunOutcome::Exited(0)));
  Require(taken == std::min(end + 1, script.size()));
  Require(screen.messages.empty());
  Require(file->writes.size() == (saving ? 1u : 0u));
  Require(saving || file->bytes == image);
  Require(screen.Row(24) == (saving ? "Changes have been saved." : "Aborted."));
  return 0;
}
