// Fuzz target: the key decoder on arbitrary byte streams, as they arrive from a terminal in pieces.
// Byte 0 seeds the sizes of the pieces; the rest is the stream.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "services/key_decoder.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool SameKey(const zymbles::DecodedKey& a, const zymbles::DecodedKey& b) {
  return a.consumed == b.consumed && a.key == b.key;
}

// Decodes the whole stream as the keyboard does: a key as soon as the decoder can tell,
// more bytes when it cannot and more have come, the final decision when none will.
// pieceSeed 0 hands over the whole stream at once.
std::vector<zymbles::DecodedKey> DecodeStream(std::string_view stream, unsigned pieceSeed) {
  std::vector<zymbles::DecodedKey> keys;
  std::string pending;
  std::size_t arrived = 0;
  unsigned state = pieceSeed;
  const auto arrive = [&] {
    std::size_t piece = stream.size();
    if (pieceSeed != 0) {
      state = state * 1103515245u + 12345u;
      piece = 1 + (state >> 16) % 7;
    }
    piece = std::min(piece, stream.size() - arrived);
    pending.append(stream.substr(arrived, piece));
    arrived += piece;
  };
  std::size_t undecided = 0;  // bytes the decoder last said might still become one sequence
  for (;;) {
    if (pending.empty()) {
      if (arrived == stream.size()) break;
      arrive();
    }
    std::optional<zymbles::DecodedKey> key = zymbles::DecodeKey(pending, zymbles::MoreBytes::kMayFollow);
    if (key) {
      // Once a key can be told, the end of the input does not change it.
      const auto decided = zymbles::DecodeKey(pending, zymbles::MoreBytes::kNone);
      Require(decided && SameKey(*key, *decided));
    } else if (arrived < stream.size()) {
      undecided = pending.size();
      arrive();
      continue;
    } else {
      // Nothing more comes: a sequence cut off is taken whole.
      undecided = pending.size();
      key = zymbles::DecodeKey(pending, zymbles::MoreBytes::kNone);
      Require(key.has_value());
    }
    Require(key->consumed >= 1 && key->consumed <= pending.size());
    // No part of a sequence the decoder was waiting to complete comes back as a key of its own.
    Require(key->consumed >= undecided);
    undecided = 0;
    Require(key->key.size() == 1 || (key->key.size() == 2 && key->key[0] == '\0'));
    keys.push_back(*key);
    pending.erase(0, key->consumed);
  }
  return keys;
}

// The length of a whole CSI (ESC [ parameters intermediates final) or SS3 (ESC O digits final)
// sequence at the start of text, or 0.
std::size_t SequenceLength(std::string_view text) {
  if (text.size() < 3 || text[0] != '\x1b' || (text[1] != '[' && text[1] != 'O')) return 0;
  std::size_t i = 2;
  if (text[1] == '[') {
    if (text[2] == '[') return text.size() >= 4 ? 4 : 0;  // the Linux console's ESC [ [ A
    while (i < text.size() && text[i] >= 0x30 && text[i] <= 0x3f) ++i;
    while (i < text.size() && text[i] >= 0x20 && text[i] <= 0x2f) ++i;
  } else {
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  }
  return i < text.size() && text[i] >= 0x40 && text[i] <= 0x7e ? i + 1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::vector<zymbles::DecodedKey> whole = DecodeStream(stream, 0);
  const std::vector<zymbles::DecodedKey> pieces = DecodeStream(stream, data[0] | 1u);

  // Every byte is consumed, and the keys do not depend on how the bytes arrived.
  std::size_t total = 0;
  for (const auto& key : whole) total += key.consumed;
  Require(total == stream.size());
  Require(whole.size() == pieces.size());
  for (std::size_t i = 0; i < whole.size(); ++i) Require(SameKey(whole[i], pieces[i]));

  std::size_t at = 0;
  for (const auto& key : whole) {
    const std::string_view here = stream.substr(at);
    if (here[0] == '\x1b') {
      // A key that begins with Escape is the Escape key itself or a key without a character.
      Require((key.consumed == 1 && key.key == "\x1b") || key.key[0] == '\0');
      // A whole sequence is taken whole, never more.
      if (const std::size_t length = SequenceLength(here)) Require(key.consumed == length && key.key[0] == '\0');
    } else if (static_cast<unsigned char>(here[0]) < 0x80) {
      Require(key.consumed == 1 && key.key == std::string(1, here[0]));
    }
    at += key.consumed;
  }
  return 0;
}
