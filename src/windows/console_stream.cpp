// The console stream buffer: whole characters to the console, through the one console write.
#include "windows/console_stream.h"

#include <cstring>
#include <string_view>

#include "windows/write_all.h"

namespace zymbles {
namespace {

// The bytes at the end of text that begin a UTF-8 character whose rest is still to come.
std::size_t UnfinishedCharacter(const char* text, std::size_t size) {
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    const auto byte = static_cast<unsigned char>(text[size - back]);
    if ((byte & 0xC0) == 0x80) continue;
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

}  // namespace

ConsoleStreamBuffer::ConsoleStreamBuffer(void* console) : console_(console) { setp(bytes_, bytes_ + kSize); }

ConsoleStreamBuffer::~ConsoleStreamBuffer() { WriteOut(true); }

bool ConsoleStreamBuffer::WriteOut(bool all) {
  const auto size = static_cast<std::size_t>(pptr() - pbase());
  const std::size_t kept = all ? 0 : UnfinishedCharacter(bytes_, size);
  const bool written = WriteAllTo(console_, std::string_view(bytes_, size - kept));
  std::memmove(bytes_, bytes_ + size - kept, kept);
  setp(bytes_, bytes_ + kSize);
  pbump(static_cast<int>(kept));
  return written;
}

ConsoleStreamBuffer::int_type ConsoleStreamBuffer::overflow(int_type byte) {
  if (!WriteOut(false)) return traits_type::eof();
  if (!traits_type::eq_int_type(byte, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(byte);
    pbump(1);
  }
  return traits_type::not_eof(byte);
}

int ConsoleStreamBuffer::sync() { return WriteOut(false) ? 0 : -1; }

}  // namespace zymbles
