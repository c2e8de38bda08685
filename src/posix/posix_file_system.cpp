// Opening, locking, reading, writing and replacing files with plain system calls.
#include "posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "errors/run_error.h"
#include "posix/errno_mapping.h"
#include "posix/unique_fd.h"
#include "posix/write_all.h"

namespace zymbles {
namespace {

[[noreturn]] void RaiseForErrno(int failure) { throw RunError(ErrorNumberForErrno(failure), std::strerror(failure)); }
[[noreturn]] void RaiseForErrno() { RaiseForErrno(errno); }

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

void LockExclusively(int fd) {
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) RaiseForErrno();
  }
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct FreeDeleter {
  void operator()(char* text) const { free(text); }
};

// The file a name leads to through symbolic links; the name itself when nothing stands there.
std::string ResolvedTarget(const std::string& name) {
  const std::unique_ptr<char, FreeDeleter> resolved(realpath(name.c_str(), nullptr));
  if (resolved) return resolved.get();
  const int failure = errno;
  if (failure == ENOENT) {
    struct stat link {};
    if (lstat(name.c_str(), &link) != 0) {
      if (errno == ENOENT) return name;
      RaiseForErrno();
    }
    // A file made in the place of a dangling link would leave the catalogue it was
    // meant to lead to stale; as cp does, refuse to write through it.
    if (S_ISLNK(link.st_mode)) throw RunError(errors::kPathNotFound, "not writing through a dangling symbolic link");
  }
  RaiseForErrno(failure);
}

// The file's data on the disk: fdatasync where there is one; on macOS fsync reaches only the
// drive's cache, F_FULLFSYNC the disk itself.
bool SyncData(int fd) {
#if defined(__APPLE__)
  return fcntl(fd, F_FULLFSYNC) == 0 || fsync(fd) == 0;
#elif defined(_POSIX_SYNCHRONIZED_IO) && _POSIX_SYNCHRONIZED_IO > 0
  return fdatasync(fd) == 0;
#else
  return fsync(fd) == 0;
#endif
}

// Holds back Ctrl-C and the like while it lives, so that no temporary file is left behind.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, signal);
    sigprocmask(SIG_BLOCK, &ending, &previous_);
  }
  ~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Writes bytes to a new file beside target and renames it over target. The new bytes reach
// the disk before the rename, so after a crash the name holds the old file or the new one,
// whole; the folder is not synced, so at worst the old one stays.
void ReplaceByRename(const std::string& target, std::string_view bytes, mode_t mode) {
  const EndingSignalsHeld held;
  const std::string folder = FolderOf(target);
  std::string temporary = (folder == "/" ? "" : folder) + "/." + BaseOf(target) + ".new-XXXXXX";
  UniqueFd fd(mkostemp(temporary.data(), O_CLOEXEC));
  if (!fd) RaiseForErrno();
  int failure = 0;
  if (fchmod(fd.Get(), mode) != 0 || !WriteAll(fd.Get(), bytes) || !SyncData(fd.Get())) failure = errno;
  if (close(fd.Release()) != 0 && failure == 0 && errno != EINTR) failure = errno;
  if (failure == 0 && rename(temporary.c_str(), target.c_str()) != 0) failure = errno;
  if (failure != 0) {
    unlink(temporary.c_str());
    RaiseForErrno(failure);
  }
}

class PosixFile : public File {
 public:
  // writeRefusal: 0 when the file is open for writing, else why opening it for writing failed.
  PosixFile(UniqueFd fd, std::string path, int writeRefusal, std::uint64_t length)
      : fd_(std::move(fd)), path_(std::move(path)), writeRefusal_(writeRefusal), length_(length) {}

  std::uint64_t Length() override { return length_; }

  void ReadAt(std::uint64_t offset, char* buffer, std::size_t length) override {
    std::size_t done = 0;
    while (done < length) {
      const ssize_t got = pread(fd_.Get(), buffer + done, length - done, static_cast<off_t>(offset + done));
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
    if (writeRefusal_ != 0) throw RunError(errors::kPathFileAccessError, std::strerror(writeRefusal_));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t put = pwrite(fd_.Get(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
      if (put < 0) {
        if (errno == EINTR) continue;
        RaiseForErrno();
      }
      if (put == 0) throw RunError(errors::kDiskFull);
      done += static_cast<std::size_t>(put);
    }
  }

  void Unlock() override {
    if (flock(fd_.Get(), LOCK_UN) != 0) RaiseForErrno();
  }

  bool Relock() override {
    LockExclusively(fd_.Get());
    struct stat status {};
    if (fstat(fd_.Get(), &status) != 0) RaiseForErrno();
    length_ = static_cast<std::uint64_t>(status.st_size);
    struct stat named {};
    if (stat(path_.c_str(), &named) != 0) {
      if (errno == ENOENT) return false;
      RaiseForErrno();
    }
    return SameFile(named, status);
  }

  void ReplaceWhole(std::string_view bytes) override {
    struct stat status {};
    if (fstat(fd_.Get(), &status) != 0) RaiseForErrno();
    ReplaceByRename(ResolvedTarget(path_), bytes, status.st_mode & 07777);
  }

  void Close() override {
    if (!fd_) return;
    if (close(fd_.Release()) != 0 && errno != EINTR) RaiseForErrno();
  }

 private:
  UniqueFd fd_;
  std::string path_;
  int writeRefusal_;
  std::uint64_t length_;
};

// Opens an existing regular file without creating it, for reading and writing or else
// for reading only, and waits for its exclusive lock.
std::unique_ptr<PosixFile> OpenAndLock(const std::string& path, struct stat& status) {
  // Never O_CREAT; O_NONBLOCK so that a FIFO or a device cannot hold the open.
  constexpr int kFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int writeRefusal = 0;
  UniqueFd fd(open(path.c_str(), O_RDWR | kFlags));
  if (!fd && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    writeRefusal = errno;
    fd.Reset(open(path.c_str(), O_RDONLY | kFlags));
  }
  if (!fd) RaiseForErrno();
  if (fd.Get() <= STDERR_FILENO) {
    // A standard stream was closed, so the file got its number: move it above them, or
    // the display would be written into the catalogue.
    const int moved = fcntl(fd.Get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (moved < 0) RaiseForErrno();
    fd.Reset(moved);
  }
  if (fstat(fd.Get(), &status) != 0) RaiseForErrno();
  if (!S_ISREG(status.st_mode)) throw RunError(errors::kPathFileAccessError, "Not a regular file");
  LockExclusively(fd.Get());
  return std::make_unique<PosixFile>(std::move(fd), path, writeRefusal, static_cast<std::uint64_t>(status.st_size));
}

class DirectoryHandle {
 public:
  explicit DirectoryHandle(DIR* folder) : folder_(folder) {}
  ~DirectoryHandle() {
    if (folder_ != nullptr) closedir(folder_);
  }
  DirectoryHandle(const DirectoryHandle&) = delete;
  DirectoryHandle& operator=(const DirectoryHandle&) = delete;
  DIR* Get() const { return folder_; }

 private:
  DIR* folder_;
};

}  // namespace

std::unique_ptr<File> PosixFileSystem::OpenLocked(std::string_view name) {
  const std::string path(name);
  // A catalogue rebuilt while this run waited for the lock was renamed over the one it
  // opened: open the new one, or the run would show and save into the old copy.
  constexpr int kAttempts = 8;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    struct stat status {};
    auto file = OpenAndLock(path, status);
    struct stat named {};
    if (stat(path.c_str(), &named) != 0) {
      // Removed meanwhile: the next open says so.
      if (errno == ENOENT) continue;
      RaiseForErrno();
    }
    if (SameFile(named, status)) return file;
  }
  throw RunError(errors::kPathFileAccessError, "replaced again and again while waiting for its lock");
}

std::vector<std::string> PosixFileSystem::ListNames(std::string_view folderName) {
  std::vector<std::string> names;
  const DirectoryHandle folder(opendir(std::string(folderName).c_str()));
  if (folder.Get() == nullptr) RaiseForErrno();
  for (;;) {
    // readdir tells its end from its failure by errno alone.
    errno = 0;
    const dirent* item = readdir(folder.Get());
    if (item == nullptr) break;
    names.emplace_back(item->d_name);
  }
  if (errno != 0) RaiseForErrno();
  return names;
}

PathKind PosixFileSystem::KindOf(std::string_view path) {
  struct stat status {};
  if (stat(std::string(path).c_str(), &status) != 0) RaiseForErrno();
  if (S_ISREG(status.st_mode)) return PathKind::kFile;
  return S_ISDIR(status.st_mode) ? PathKind::kFolder : PathKind::kOther;
}

std::string PosixFileSystem::CurrentFolder() {
  const std::unique_ptr<char, FreeDeleter> folder(getcwd(nullptr, 0));
  if (!folder) RaiseForErrno();
  return folder.get();
}

namespace {

std::string ReadAll(int fd) {
  std::string text;
  // One allocation of the whole size, where the file tells it.
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) text.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      RaiseForErrno();
    }
    if (got == 0) return text;
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

std::string PosixFileSystem::ReadWhole(std::string_view name) {
  const UniqueFd fd(open(std::string(name).c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) RaiseForErrno();
  return ReadAll(fd.Get());
}

std::string PosixFileSystem::ReadStandardInput() { return ReadAll(STDIN_FILENO); }

void PosixFileSystem::CreateWhole(std::string_view name, std::string_view bytes) {
  const mode_t mask = umask(0);
  umask(mask);
  ReplaceByRename(ResolvedTarget(std::string(name)), bytes, 0666 & ~mask);
}

}  // namespace zymbles
