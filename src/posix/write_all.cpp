// Writing a whole buffer to a descriptor: write(2) under the one write loop.
#include "posix/write_all.h"

#include <unistd.h>

#include <cerrno>

#include "services/write_whole.h"

namespace zymbles {

bool WriteAll(int fd, std::string_view text) {
  const auto writeSome = [fd](const char* bytes, std::size_t count) {
    const ssize_t written = write(fd, bytes, count);
    if (written >= 0) return PieceWritten{PieceWritten::Kind::kWritten, static_cast<std::size_t>(written)};
    return PieceWritten{errno == EINTR ? PieceWritten::Kind::kInterrupted : PieceWritten::Kind::kFailed};
  };
  return WriteWhole(text.data(), text.size(), writeSome, [] { errno = ENOSPC; });
}

}  // namespace zymbles
