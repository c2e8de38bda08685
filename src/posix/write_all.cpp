// Writing a whole buffer to a descriptor, retrying after signals and short writes.
#include "posix/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace zymbles {

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) {
      errno = ENOSPC;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace zymbles
