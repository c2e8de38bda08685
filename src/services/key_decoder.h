// Turning the bytes a terminal sends into keys: one character, or NUL and a PC scan code.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zymbles {

struct DecodedKey {
  std::size_t consumed = 0;  // bytes of pending that make up the key
  std::string key;           // one character, or NUL and a scan code (NUL and 0 when unknown)
};

// Whether more of a key's bytes may still arrive after those pending.
enum class MoreBytes { kMayFollow, kNone };

// Decodes the first key in pending. CSI and SS3 start a sequence as ESC [ and ESC O, or in
// their 8-bit forms (the bytes 9B and 8F, or those characters in UTF-8: C2 9B, C2 8F); a
// sequence is always consumed whole, so no byte of it is read as a key of its own. Returns
// nullopt when pending is empty, or when more bytes may follow and may still complete a
// sequence; the caller then waits a little for them. With MoreBytes::kNone, whatever is there
// is decided: a lone Escape is the key 27, a cut-off sequence is consumed whole as an unknown key.
std::optional<DecodedKey> DecodeKey(std::string_view pending, MoreBytes more);

// How long the rest of a sequence may take after its first bytes (a lone Escape waits this long).
constexpr int kSequenceWaitMs = 75;

// Takes the first key of a terminal's bytes off pending; nullopt when pending is empty. While
// the bytes may be the start of a longer sequence, readByte(kSequenceWaitMs) is asked for one
// more, which it appends to pending (false when none came in time or the input ended).
std::optional<std::string> TakeTerminalKey(std::string& pending, MoreBytes more,
                                           const std::function<bool(int timeoutMs)>& readByte);

}  // namespace zymbles
