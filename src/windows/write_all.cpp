// Whole writes to Windows handles: WriteFile for files and pipes, WriteConsoleW for a console.
#include "windows/write_all.h"

#include <windows.h>

#include "services/write_whole.h"

namespace zymbles {
namespace {

constexpr DWORD kLargestWrite = 0x40000000u;
// The UTF-8 bytes converted at a time; each gives at most one UTF-16 unit.
constexpr std::size_t kPieceBytes = 512;

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// How much of text to convert next: at most kPieceBytes, never ending inside a character.
std::size_t NextPiece(std::string_view text) {
  if (text.size() <= kPieceBytes) return text.size();
  std::size_t end = kPieceBytes;
  // A UTF-8 character has at most three continuation bytes.
  while (end > kPieceBytes - 3 && IsContinuationByte(text[end])) --end;
  return IsContinuationByte(text[end]) ? kPieceBytes : end;
}

bool WriteAllWide(HANDLE console, const wchar_t* units, std::size_t count) {
  const auto writeSome = [console](const wchar_t* part, std::size_t size) {
    DWORD put = 0;
    if (!WriteConsoleW(console, part, static_cast<DWORD>(size), &put, nullptr)) return PieceWritten{PieceWritten::Kind::kFailed};
    return PieceWritten{PieceWritten::Kind::kWritten, put};
  };
  return WriteWhole(units, count, writeSome, [] { SetLastError(ERROR_WRITE_FAULT); });
}

}  // namespace

bool IsConsoleHandle(void* handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

bool WriteAllBytes(void* handle, std::string_view bytes) {
  const auto writeSome = [handle](const char* part, std::size_t size) {
    DWORD put = 0;
    const DWORD chunk = size > kLargestWrite ? kLargestWrite : static_cast<DWORD>(size);
    if (!WriteFile(handle, part, chunk, &put, nullptr)) return PieceWritten{PieceWritten::Kind::kFailed};
    return PieceWritten{PieceWritten::Kind::kWritten, put};
  };
  return WriteWhole(bytes.data(), bytes.size(), writeSome, [] { SetLastError(ERROR_DISK_FULL); });
}

bool WriteAllTo(void* handle, std::string_view text) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  if (!IsConsoleHandle(handle)) return WriteAllBytes(handle, text);
  wchar_t units[kPieceBytes];
  while (!text.empty()) {
    const std::size_t piece = NextPiece(text);
    // A malformed sequence shows as U+FFFD.
    const int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(piece), units,
                                          static_cast<int>(kPieceBytes));
    if (count <= 0 || !WriteAllWide(handle, units, static_cast<std::size_t>(count))) return false;
    text.remove_prefix(piece);
  }
  return true;
}

}  // namespace zymbles
