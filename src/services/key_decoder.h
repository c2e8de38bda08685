// Turning the bytes a terminal sends into keys: one character, or NUL and a PC scan code.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zymbles {

struct DecodedKey {
  std::size_t consumed = 0;  // bytes of pending that make up the key
  std::string key;           // one character, or NUL and a scan code (NUL and 0 when unknown)
};

// Decodes the first key in pending. CSI and SS3 start a sequence as ESC [ and ESC O, or in
// their 8-bit forms (the bytes 9B and 8F, or those characters in UTF-8: C2 9B, C2 8F); a
// sequence is always consumed whole, so no byte of it is read as a key of its own. Returns nullopt when pending is empty, or when more bytes
// may still complete a sequence and final is false; the caller then waits a little for them.
// With final true, whatever is there is decided: a lone Escape is the key 27, a cut-off
// sequence is consumed whole as an unknown key.
std::optional<DecodedKey> DecodeKey(std::string_view pending, bool final);

}  // namespace zymbles
