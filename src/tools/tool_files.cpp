// Opening, reading and replacing files for the tool with plain system calls.
#include "tools/tool_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "catalogue/catalogue_format.h"
#include "catalogue/find_catalogue.h"
#include "services/posix_console.h"
#include "services/run_error.h"
#include "tools/tool_failure.h"

namespace zymbles {
namespace {

std::string SystemError(const std::string& name) { return name + ": " + std::strerror(errno); }

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t NewFileMode(const std::string& target) {
  struct stat status {};
  if (stat(target.c_str(), &status) == 0) return status.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string FileErrorText(int number) {
  switch (number) {
    case errors::kFileNotFound: return "File not found";
    case errors::kPathNotFound: return "Path not found";
    case errors::kPermissionDenied: return "Permission denied";
    case errors::kPathFileAccessError: return "not a regular file, or not writable";
    case errors::kDiskFull: return "Disk full";
    case errors::kBadFileName: return "Bad file name";
    case errors::kTooManyFiles: return "Too many files";
    case errors::kOutOfMemory: return "Out of memory";
    case errors::kDiskNotReady: return "Disk not ready";
    default: return "Device I/O error";
  }
}

OpenedCatalogue OpenNamedOrFound(const std::optional<std::string>& name, FileSystem& fileSystem) {
  OpenedCatalogue opened;
  if (name) {
    opened.name = *name;
    opened.file = fileSystem.OpenLocked(*name);
  } else {
    opened.file = OpenCatalogueFile(fileSystem, &opened.name);
  }
  return opened;
}

OpenedCatalogue OpenToolCatalogue(const std::optional<std::string>& name, FileSystem& fileSystem) {
  try {
    return OpenNamedOrFound(name, fileSystem);
  } catch (const RunError& error) {
    if (!name && error.Number() == errors::kFileNotFound) {
      throw ToolFailure("no " + std::string(kCatalogueName) + " in this folder (looked for it in any case)");
    }
    throw ToolFailure((name ? *name : std::string(kCatalogueName)) + ": " + FileErrorText(error.Number()));
  }
}

std::string ReadWholeFile(File& file) {
  std::string bytes(file.Length(), '\0');
  file.ReadAt(0, bytes.data(), bytes.size());
  return bytes;
}

std::string ReadSourceText(const std::string& name) {
  const bool standardInput = name == "-";
  const int fd = standardInput ? STDIN_FILENO : open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw ToolFailure(SystemError(name));
  std::string text;
  // One allocation of the whole size, where the file tells it.
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) text.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      const std::string message = SystemError(name);
      if (!standardInput) close(fd);
      throw ToolFailure(message);
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  if (!standardInput) close(fd);
  return text;
}

void ReplaceWholeFile(const std::string& name, std::string_view bytes) {
  // A catalogue reached through a symbolic link is replaced where it lives, keeping the link.
  std::string target = name;
  if (char* resolved = realpath(name.c_str(), nullptr)) {
    target = resolved;
    free(resolved);
  }
  const std::string folder = FolderOf(target);
  // Ctrl-C and the like wait until the temporary file is renamed or removed, so none is left behind.
  sigset_t ending, previous;
  sigemptyset(&ending);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, signal);
  sigprocmask(SIG_BLOCK, &ending, &previous);
  struct Unblock {
    const sigset_t& previous;
    ~Unblock() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
  } unblock{previous};
  std::string pattern = (folder == "/" ? "" : folder) + "/." + BaseOf(target) + ".new-XXXXXX";
  std::vector<char> temporary(pattern.begin(), pattern.end());
  temporary.push_back('\0');
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) throw ToolFailure(SystemError(name) + " (making a temporary file in " + folder + ")");
  int failure = 0;
  // The new bytes reach the disk before the rename, so after a crash the name holds the old
  // catalogue or the new one, whole; the folder is not synced, at worst the old one stays.
  if (fchmod(fd, NewFileMode(target)) != 0 || !WriteAll(fd, bytes) || fdatasync(fd) != 0) failure = errno;
  if (close(fd) != 0 && failure == 0 && errno != EINTR) failure = errno;
  if (failure != 0) {
    unlink(temporary.data());
    errno = failure;
    throw ToolFailure(SystemError(name));
  }
  if (rename(temporary.data(), target.c_str()) != 0) {
    const std::string message = SystemError(name);
    unlink(temporary.data());
    throw ToolFailure(message);
  }
}

}  // namespace zymbles
