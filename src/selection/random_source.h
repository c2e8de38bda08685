// The random source: a 24-bit linear congruential generator, reseeded from a real number.
#pragma once

#include <cstdint>

namespace zymbles {

class RandomSource {
 public:
  static constexpr std::uint32_t kStartState = 0x050000;
  static constexpr std::uint32_t kMultiplier = 0xFD43FD;
  static constexpr std::uint32_t kIncrement = 0xC39EC3;
  static constexpr std::uint32_t kModulusMask = 0xFFFFFF;

  // Bits 8 to 23 of the state become the exclusive or of the two top 16-bit words
  // of the seed's IEEE 754 double; bits 0 to 7 stay.
  void Reseed(double seed);
  // Steps the state and returns it as a fraction 0 <= r < 1.
  float Draw();
  std::uint32_t State() const { return state_; }

 private:
  std::uint32_t state_ = kStartState;
};

}  // namespace zymbles
