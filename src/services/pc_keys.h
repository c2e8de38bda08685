// The PC's scan codes for the keys without a character: the one table every keyboard gives keys by.
#pragma once

#include <string>

namespace zymbles {

// A key without a character is NUL and one of these codes; kScanUnknown stands for a key the
// PC had no code for (or a sequence the keyboard did not know).
constexpr char kScanUnknown = 0;
constexpr char kScanF1 = 0x3B;  // F2 to F10 follow it: 0x3C to 0x44
constexpr char kScanHome = 0x47;
constexpr char kScanUp = 0x48;
constexpr char kScanPageUp = 0x49;
constexpr char kScanLeft = 0x4B;
constexpr char kScanRight = 0x4D;
constexpr char kScanEnd = 0x4F;
constexpr char kScanDown = 0x50;
constexpr char kScanPageDown = 0x51;
constexpr char kScanInsert = 0x52;
constexpr char kScanDelete = 0x53;
constexpr char kScanF11 = static_cast<char>(0x85);
constexpr char kScanF12 = static_cast<char>(0x86);

// F1 to F10 from their number, 1 to 10.
constexpr char ScanForFunctionKey(int number) { return static_cast<char>(kScanF1 + number - 1); }

// The key string of a key without a character.
inline std::string ScanKey(char code) { return std::string{'\0', code}; }

}  // namespace zymbles
