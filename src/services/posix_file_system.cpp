// Opening, locking, reading and writing files with plain system calls.
#include "services/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "services/run_error.h"

namespace zymbles {
namespace {

[[noreturn]] void RaiseForErrno() { throw RunError(ErrorNumberForErrno(errno)); }

class PosixFile : public File {
 public:
  PosixFile(int fd, bool writable, std::uint64_t length) : fd_(fd), writable_(writable), length_(length) {}
  ~PosixFile() override {
    if (fd_ >= 0) close(fd_);
  }

  std::uint64_t Length() override { return length_; }

  void ReadAt(std::uint64_t offset, char* buffer, std::size_t length) override {
    std::size_t done = 0;
    while (done < length) {
      const ssize_t got = pread(fd_, buffer + done, length - done, static_cast<off_t>(offset + done));
      if (got < 0) {
        if (errno == EINTR) continue;
        RaiseForErrno();
      }
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    std::memset(buffer + done, 0, length - done);
  }

  void WriteAt(std::uint64_t offset, std::string_view bytes) override {
    if (!writable_) throw RunError(errors::kPathFileAccessError);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t put = pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
      if (put < 0) {
        if (errno == EINTR) continue;
        RaiseForErrno();
      }
      if (put == 0) throw RunError(errors::kDiskFull);
      done += static_cast<std::size_t>(put);
    }
  }

  void Close() override {
    if (fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 && errno != EINTR) RaiseForErrno();
  }

 private:
  int fd_;
  bool writable_;
  std::uint64_t length_;
};

// Opens an existing regular file without creating it, for reading and writing or else
// for reading only, and waits for its exclusive lock.
std::unique_ptr<File> OpenAndLock(const std::string& path, struct stat& status) {
  // Never O_CREAT; O_NONBLOCK so that a FIFO or a device cannot hold the open.
  constexpr int kFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  bool writable = true;
  int fd = open(path.c_str(), O_RDWR | kFlags);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    writable = false;
    fd = open(path.c_str(), O_RDONLY | kFlags);
  }
  if (fd < 0) RaiseForErrno();
  if (fd <= STDERR_FILENO) {
    // A standard stream was closed, so the file got its number: move it above them, or
    // the display would be written into the catalogue.
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int failure = errno;
    close(fd);
    if (moved < 0) throw RunError(ErrorNumberForErrno(failure));
    fd = moved;
  }
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    throw RunError(errors::kPathFileAccessError);
  }
  auto file = std::make_unique<PosixFile>(fd, writable, static_cast<std::uint64_t>(status.st_size));
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) RaiseForErrno();
  }
  return file;
}

}  // namespace

std::unique_ptr<File> PosixFileSystem::OpenLocked(std::string_view name) {
  const std::string path(name);
  // A catalogue rebuilt while this run waited for the lock was renamed over the one it
  // opened: open the new one, or the run would show and save into the old copy.
  constexpr int kAttempts = 8;
  for (int attempt = 1;; ++attempt) {
    struct stat status {};
    auto file = OpenAndLock(path, status);
    struct stat named {};
    if (attempt == kAttempts ||
        (stat(path.c_str(), &named) == 0 && named.st_dev == status.st_dev && named.st_ino == status.st_ino)) {
      return file;
    }
  }
}

std::vector<std::string> PosixFileSystem::ListNames() {
  std::vector<std::string> names;
  DIR* folder = opendir(".");
  if (folder == nullptr) RaiseForErrno();
  while (const dirent* item = readdir(folder)) names.emplace_back(item->d_name);
  closedir(folder);
  return names;
}

}  // namespace zymbles
