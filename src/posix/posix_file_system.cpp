// The POSIX file primitives: each one system call, its errno put into the rules' terms.
#include "posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "errors/error_numbers.h"
#include "posix/errno_mapping.h"
#include "posix/signal_watch.h"
#include "posix/unique_fd.h"

namespace zymbles {
namespace {

// Carries out file operations as direct system calls on descriptors, directory streams and path
// names, and reports a failed call as a CallResult built from errno. Outcome reads errno itself,
// so it has to run straight after the call that failed, before anything else can change the value.
// Open and CreateNew make an empty DescriptorFile first and then hand it the descriptor that its
// reads, writes, locks and sync work on. OpenFolder does the same with a DirectoryFolder and its
// directory stream.
CallResult Outcome(bool done) { return done ? CallResult{} : ResultForErrno(errno); }

// The file's data on the disk: fdatasync where there is one; on macOS fsync reaches only the
// drive's cache, F_FULLFSYNC the disk itself.
bool SyncData(int fd) {
#if defined(__APPLE__)
  // The second call runs only when the first fails, so a file system that refuses F_FULLFSYNC
  // still gets a plain fsync, and errno then comes from fsync.
  return fcntl(fd, F_FULLFSYNC) == 0 || fsync(fd) == 0;
#elif defined(_POSIX_SYNCHRONIZED_IO) && _POSIX_SYNCHRONIZED_IO > 0
  return fdatasync(fd) == 0;
#else
  return fsync(fd) == 0;
#endif
}

// Keeps the right to close apart from the number in use: owned_ is empty for standard input, while
// fd holds the number for the calls either way.
class DescriptorFile : public SystemFile {
 public:
  // owned: closed at the end; standard input is not.
  DescriptorFile(int descriptor, bool owned) : owned_(owned ? descriptor : -1), fd(descriptor) {}

  int Descriptor() const { return fd; }
  // Holds a descriptor opened after this object was made (so that making it cannot fail then).
  void Take(int descriptor) {
    owned_.Reset(descriptor);
    fd = descriptor;
  }

  CallResult Close() override {
    // A file that does not own its descriptor, or was closed already, reports success without a
    // system call.
    if (!owned_) return {};
    // After EINTR the descriptor is closed all the same (Linux, the BSDs): nothing to retry.
    const bool closed = close(owned_.Release()) == 0 || errno == EINTR;
    return Outcome(closed);
  }
  CallResult IsRegular(bool& regular) override {
    struct stat status {};
    if (fstat(fd, &status) != 0) return Outcome(false);
    regular = S_ISREG(status.st_mode);
    return {};
  }
  CallResult Length(std::uint64_t& length) override {
    struct stat status {};
    if (fstat(fd, &status) != 0) return Outcome(false);
    length = static_cast<std::uint64_t>(status.st_size);
    return {};
  }
  // Reads at an absolute offset without moving the descriptor's own position, which ReadNext does
  // move. One call may give fewer bytes than asked; success with done at 0 for a nonzero length is
  // the end of the file, and a failure also sets done to 0.
  CallResult ReadAt(std::uint64_t offset, char* buffer, std::size_t length, std::size_t& done) override {
    const ssize_t got = pread(fd, buffer, length, static_cast<off_t>(offset));
    done = got > 0 ? static_cast<std::size_t>(got) : 0;
    return Outcome(got >= 0);
  }
  CallResult ReadNext(char* buffer, std::size_t length, std::size_t& done) override {
    const ssize_t got = read(fd, buffer, length);
    done = got > 0 ? static_cast<std::size_t>(got) : 0;
    return Outcome(got >= 0);
  }
  // A short write counts as success, so the caller has to compare done with length and go on from
  // offset + done.
  CallResult WriteAt(std::uint64_t offset, const char* bytes, std::size_t length, std::size_t& done) override {
    const ssize_t put = pwrite(fd, bytes, length, static_cast<off_t>(offset));
    done = put > 0 ? static_cast<std::size_t>(put) : 0;
    return Outcome(put >= 0);
  }
  CallResult Truncate(std::uint64_t length) override { return Outcome(ftruncate(fd, static_cast<off_t>(length)) == 0); }
  CallResult Sync() override { return Outcome(SyncData(fd)); }
  // Waits until the exclusive lock is free. flock ties the lock to the open file, not to its name,
  // so a rename leaves it in place.
  CallResult Lock() override { return Outcome(flock(fd, LOCK_EX) == 0); }
  // LOCK_NB makes a lock held elsewhere an immediate failure with EWOULDBLOCK instead of a wait.
  CallResult TryLock() override { return Outcome(flock(fd, LOCK_EX | LOCK_NB) == 0); }
  CallResult Unlock() override { return Outcome(flock(fd, LOCK_UN) == 0); }
  // Tells whether the name still leads to the open file, by comparing device and inode; an inode
  // number is unique only within its device. A name that is gone is a failed call, not same =
  // false.
  CallResult IsNamedBy(const std::string& name, bool& same) override {
    struct stat opened {};
    struct stat named {};
    if (fstat(fd, &opened) != 0 || stat(name.c_str(), &named) != 0) return Outcome(false);
    same = opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
    return {};
  }
  CallResult Permissions(std::uint32_t& permissions) override {
    struct stat status {};
    if (fstat(fd, &status) != 0) return Outcome(false);
    // Drops the file type bits and keeps the permission, set-id and sticky bits: a regular file's
    // 0100644 becomes 0644.
    permissions = status.st_mode & 07777;
    return {};
  }
  CallResult SetPermissions(std::uint32_t permissions) override {
    return Outcome(fchmod(fd, static_cast<mode_t>(permissions)) == 0);
  }

 private:
  UniqueFd owned_;
  int fd;
};

// Owns a directory stream from opendir and closes it once; copying is forbidden because two copies
// would close the same stream. folder_ stays null when opendir fails, hence the check in the
// destructor.
class DirectoryFolder : public SystemFolder {
 public:
  ~DirectoryFolder() override {
    if (folder_ != nullptr) closedir(folder_);
  }
  DirectoryFolder() = default;
  DirectoryFolder(const DirectoryFolder&) = delete;
  DirectoryFolder& operator=(const DirectoryFolder&) = delete;

  CallResult Next(std::string& name, bool& ended) override {
    // readdir tells its end from its failure by errno alone.
    errno = 0;
    const dirent* item = readdir(folder_);
    // Also true after a failure, so the returned result has to be looked at to tell a complete
    // listing from a broken one.
    ended = item == nullptr;
    // Copied out because the next readdir may overwrite the entry. The entries "." and ".." are
    // passed on like the others.
    if (item != nullptr) name = item->d_name;
    return Outcome(item != nullptr || errno == 0);
  }

 private:
  friend class zymbles::PosixFilePrimitives;
  DIR* folder_ = nullptr;
};

// getcwd and realpath hand back memory from malloc, which must go to free and not to delete.
struct FreeDeleter {
  void operator()(char* text) const { free(text); }
};

}  // namespace

CallResult PosixFilePrimitives::Open(const std::string& name, Access access, std::unique_ptr<SystemFile>& file) {
  // Never O_CREAT; O_NONBLOCK so that a FIFO or a device cannot hold the open.
  const int flags = access == Access::kReadBlocking ? O_RDONLY | O_CLOEXEC
                    : access == Access::kRead       ? O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC
                                                    : O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  // Made before the open, so that a failed allocation cannot leave a descriptor that nobody
  // closes.
  auto made = std::make_unique<DescriptorFile>(-1, true);
  UniqueFd fd(open(name.c_str(), flags));
  if (!fd) return Outcome(false);
  if (fd.Get() <= STDERR_FILENO) {
    // A standard stream was closed, so the file got its number: move it above them, or
    // the display would be written into the catalogue.
    const int moved = fcntl(fd.Get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (moved < 0) return Outcome(false);
    // Closes the low number and keeps the copy.
    fd.Reset(moved);
  }
  made->Take(fd.Release());
  file = std::move(made);
  return {};
}

CallResult PosixFilePrimitives::CreateNew(const std::string& name, std::unique_ptr<SystemFile>& file) {
  auto made = std::make_unique<DescriptorFile>(-1, true);
  // O_EXCL makes an existing name fail with EEXIST instead of opening it. Mode 0600 keeps the new
  // file to its owner until other permissions are set.
  const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) return Outcome(false);
  made->Take(fd);
  file = std::move(made);
  return {};
}

// Made on first use and kept by this object, so callers get a borrowed pointer and must not delete
// it.
SystemFile* PosixFilePrimitives::StandardInput() {
  if (!standardInput_) standardInput_ = std::make_unique<DescriptorFile>(STDIN_FILENO, false);
  return standardInput_.get();
}

CallResult PosixFilePrimitives::OpenFolder(const std::string& name, std::unique_ptr<SystemFolder>& folder) {
  auto made = std::make_unique<DirectoryFolder>();
  made->folder_ = opendir(name.c_str());
  if (made->folder_ == nullptr) return Outcome(false);
  folder = std::move(made);
  return {};
}

// stat follows symbolic links, so a link to a folder is kFolder and a dangling link fails. FIFOs,
// sockets and devices are kOther.
CallResult PosixFilePrimitives::KindOf(const std::string& name, PathKind& kind) {
  struct stat status {};
  if (stat(name.c_str(), &status) != 0) return Outcome(false);
  kind = S_ISREG(status.st_mode) ? PathKind::kFile : S_ISDIR(status.st_mode) ? PathKind::kFolder : PathKind::kOther;
  return {};
}

CallResult PosixFilePrimitives::CurrentFolder(std::string& folder) {
  const std::unique_ptr<char, FreeDeleter> current(getcwd(nullptr, 0));
  if (!current) return Outcome(false);
  folder = current.get();
  return {};
}

CallResult PosixFilePrimitives::FinalName(const std::string& name, std::string& final) {
  const std::unique_ptr<char, FreeDeleter> resolved(realpath(name.c_str(), nullptr));
  if (!resolved) return Outcome(false);
  final = resolved.get();
  return {};
}

// lstat looks at the link itself; stat would describe its target and never report a link.
CallResult PosixFilePrimitives::IsSymbolicLink(const std::string& name, bool& link) {
  struct stat status {};
  if (lstat(name.c_str(), &status) != 0) return Outcome(false);
  link = S_ISLNK(status.st_mode);
  return {};
}

CallResult PosixFilePrimitives::Remove(const std::string& name) { return Outcome(unlink(name.c_str()) == 0); }

// Works by name alone and ignores the open file. The plain way is refused without a system call,
// so its result is spelled out here and not taken from errno.
CallResult PosixFilePrimitives::RenameOver(SystemFile&, const std::string& fromName, const std::string& to,
                                           RenameWay way) {
  // rename(2) is the one way, and it replaces whatever the target's mode or opens.
  if (way == RenameWay::kPlain) return {CallKind::kUnsupported, errors::kDeviceIoError, "Operation not supported"};
  return Outcome(rename(fromName.c_str(), to.c_str()) == 0);
}

CallResult PosixFilePrimitives::SetPermissionsOf(const std::string& name, std::uint32_t permissions) {
  return Outcome(chmod(name.c_str(), static_cast<mode_t>(permissions)) == 0);
}

std::uint32_t PosixFilePrimitives::NewFilePermissions() {
  // umask can only be read by setting it, so the second call puts the old mask back. With a mask
  // of 022 the result is 0666 & ~022 = 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

std::uint64_t PosixFilePrimitives::UniqueNumber() {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  // Multiplication binds tighter than ^, so three terms are mixed: the process id in the upper
  // half (id 1 gives 4294967296), the seconds as nanoseconds, and the nanoseconds.
  return (static_cast<std::uint64_t>(getpid()) << 32) ^ static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u ^
         static_cast<std::uint64_t>(now.tv_nsec);
}

std::unique_ptr<EndingSignalsHold> PosixFilePrimitives::HoldEndingSignals() { return std::make_unique<PosixEndingSignalsHold>(); }

}  // namespace zymbles
