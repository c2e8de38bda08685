// The 24-bit generator behind the random method.
#include "selection/random_source.h"

#include <bit>

namespace zymbles {

// Keeps a 24-bit state that Reseed partly replaces from a double and Draw steps and scales to a
// fraction.
void RandomSource::Reseed(double seed) {
  const auto bits = std::bit_cast<std::uint64_t>(seed);
  const auto word45 = static_cast<std::uint32_t>((bits >> 32) & 0xFFFF);
  const auto word67 = static_cast<std::uint32_t>(bits >> 48);
  state_ = (state_ & 0xFF) | ((word45 ^ word67) << 8);
}

float RandomSource::Draw() {
  // The product may wrap at 32 bits, which leaves the 24 bits kept here unchanged.
  state_ = (state_ * kMultiplier + kIncrement) & kModulusMask;
  return static_cast<float>(state_) / 16777216.0f;
}

}  // namespace zymbles
