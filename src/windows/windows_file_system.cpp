// Opening, locking, reading, writing and replacing files through the Win32 calls.
#include "windows/windows_file_system.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "errors/run_error.h"
#include "windows/console_events.h"
#include "windows/wide_text.h"
#include "windows/write_all.h"
#include "windows/win32_errors.h"

namespace zymbles {
namespace {

// Every open lets others read, write, delete and rename, as a POSIX descriptor does: so a
// catalogue can be replaced while another run holds it open.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The lock covers one byte far past any catalogue's end. Windows locks are mandatory, so a
// lock on the records themselves would stop readers that do not lock (zymbledat list, a copy).
constexpr std::uint64_t kLockOffset = 0x7FFF'FFFF'0000'0000ull;
constexpr DWORD kLargestChunk = 0x4000'0000;

struct Identity {
  DWORD volume = 0;
  DWORD indexHigh = 0;
  DWORD indexLow = 0;
  bool operator==(const Identity&) const = default;
};

class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~Handle() { Reset(); }
  Handle(Handle&& other) noexcept : handle_(other.Release()) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE Get() const { return handle_; }
  explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE Release() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }
  void Reset(HANDLE handle = INVALID_HANDLE_VALUE) {
    if (*this) CloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_;
};

OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(offset & 0xFFFF'FFFFu);
  where.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return where;
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Why opening path failed: a folder reads as on POSIX (EISDIR), anything else by its code.
[[noreturn]] void RaiseForOpen(const std::wstring& path, DWORD failure) {
  if (failure == ERROR_ACCESS_DENIED && IsFolder(path)) throw RunError(errors::kPathFileAccessError, "Is a directory");
  RaiseForWin32(failure);
}

Identity IdentityOf(HANDLE handle, std::uint64_t* length = nullptr) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information)) RaiseForLastError();
  if (length != nullptr) *length = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
  return {information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
}

// The identity of the file a name leads to now; false when nothing stands there.
bool IdentityOfName(const std::wstring& path, Identity& identity) {
  // No access asked for, only the attributes: this open never waits for or disturbs anyone.
  Handle handle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle) {
    const DWORD failure = GetLastError();
    if (failure == ERROR_FILE_NOT_FOUND || failure == ERROR_PATH_NOT_FOUND) return false;
    RaiseForWin32(failure);
  }
  identity = IdentityOf(handle.Get());
  return true;
}

void LockExclusively(HANDLE handle) {
  OVERLAPPED where = At(kLockOffset);
  // Without LOCKFILE_FAIL_IMMEDIATELY the call waits until the lock is free.
  if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &where)) RaiseForLastError();
}

std::wstring FolderPrefixOf(const std::wstring& path) {
  const std::size_t separator = path.find_last_of(L"\\/:");
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

std::wstring BaseOf(const std::wstring& path) {
  const std::size_t separator = path.find_last_of(L"\\/:");
  return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

std::wstring Hex(unsigned long value) {
  static const wchar_t kDigits[] = L"0123456789abcdef";
  std::wstring text;
  do {
    text.insert(text.begin(), kDigits[value % 16]);
    value /= 16;
  } while (value != 0);
  return text;
}

// The file a name leads to through a symbolic link; the name itself when it is no link.
std::wstring ReplacementTarget(const std::wstring& path, HANDLE opened) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return path;
  std::wstring target(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(opened, target.data(), static_cast<DWORD>(target.size()), 0);
    if (length == 0) RaiseForLastError();
    if (length < target.size()) {
      target.resize(length);
      return target;
    }
    target.resize(length + 1);
  }
}

bool WriteAllAt(HANDLE handle, std::string_view bytes) { return WriteAllBytes(handle, bytes); }

// The name of a path in the NT form that a rename by handle takes.
std::wstring NtPath(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) RaiseForLastError();
    if (length < full.size()) {
      full.resize(length);
      break;
    }
    full.resize(length + 1);
  }
  if (full.rfind(L"\\\\?\\", 0) == 0) return L"\\??\\" + full.substr(4);
  if (full.rfind(L"\\\\", 0) == 0) return L"\\??\\UNC\\" + full.substr(2);
  return L"\\??\\" + full;
}

// Renames an open file over target the POSIX way (Windows 10 and later, on NTFS): the name
// changes even while other processes have the old file open, as all opens here share deleting.
bool RenameOverOpenTarget(HANDLE file, const std::wstring& target) {
  // FILE_RENAME_INFO with its Flags member, laid out here for headers that predate it.
  struct RenameRequest {
    DWORD flags;
    HANDLE rootDirectory;
    DWORD nameLength;
    WCHAR name[1];
  };
  constexpr DWORD kReplaceIfExists = 0x1, kPosixSemantics = 0x2;
  constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
  const std::wstring name = NtPath(target);
  std::string request(offsetof(RenameRequest, name) + (name.size() + 1) * sizeof(WCHAR), '\0');
  auto* rename = reinterpret_cast<RenameRequest*>(request.data());
  rename->flags = kReplaceIfExists | kPosixSemantics;
  rename->rootDirectory = nullptr;
  rename->nameLength = static_cast<DWORD>(name.size() * sizeof(WCHAR));
  std::memcpy(rename->name, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
  return SetFileInformationByHandle(file, kFileRenameInfoEx, rename, static_cast<DWORD>(request.size())) != 0;
}

// Puts bytes in the place of the locked file's contents through its own handle, for systems
// that cannot give a name to another file while the old one is open (wine, older Windows).
bool OverwriteInPlace(HANDLE file, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    OVERLAPPED where = At(done);
    DWORD put = 0;
    const std::size_t left = bytes.size() - done;
    const DWORD chunk = left > kLargestChunk ? kLargestChunk : static_cast<DWORD>(left);
    if (!WriteFile(file, bytes.data() + done, chunk, &put, &where) || put == 0) return false;
    done += put;
  }
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(bytes.size());
  return SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end) && FlushFileBuffers(file);
}

// Writes bytes to a new file beside target and renames it over target. The new bytes reach the
// disk before the rename, and the rename is written through, so after a crash the name holds
// the old file or the new one, whole. The new file gets the attributes given (read-only among
// them). Where the name cannot be replaced while the old file is open, openTarget (the old file,
// open for writing and locked) takes the new bytes in place instead: a run that locks sees the
// old catalogue or the new one, but a crash while writing may leave a mixture.
void ReplaceByMove(const std::wstring& target, std::string_view bytes, DWORD attributes, HANDLE openTarget) {
  const EndingEventsHeld held;
  static unsigned long counter = 0;
  const std::wstring stem = FolderPrefixOf(target) + L"." + BaseOf(target) + L".new-" + Hex(GetCurrentProcessId()) + L"-";
  std::wstring temporary;
  Handle file;
  for (int attempt = 0; !file; ++attempt) {
    temporary = stem + Hex(++counter) + Hex(GetTickCount() & 0xFFFFu);
    file.Reset(CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file && (GetLastError() != ERROR_FILE_EXISTS || attempt == 100)) RaiseForLastError();
  }
  DWORD failure = 0;
  if (!WriteAllAt(file.Get(), bytes) || !FlushFileBuffers(file.Get())) failure = GetLastError();
  const bool renamed = failure == 0 && (attributes & FILE_ATTRIBUTE_READONLY) == 0 && RenameOverOpenTarget(file.Get(), target);
  if (renamed) FlushFileBuffers(file.Get());
  if (!CloseHandle(file.Release()) && failure == 0) failure = GetLastError();
  if (failure == 0 && !renamed) {
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      // A read-only file cannot be replaced: the old one loses the mark just before the move,
      // the new one has it already.
      SetFileAttributesW(temporary.c_str(), attributes);
      SetFileAttributesW(target.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    }
    if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      failure = GetLastError();
      if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) SetFileAttributesW(target.c_str(), attributes);
      const bool openElsewhere = failure == ERROR_ACCESS_DENIED || failure == ERROR_SHARING_VIOLATION;
      if (openElsewhere && openTarget != nullptr && OverwriteInPlace(openTarget, bytes)) failure = 0;
      SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(temporary.c_str());
      if (failure != 0) RaiseForWin32(failure);
      return;
    }
  }
  if (failure != 0) {
    SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(temporary.c_str());
    RaiseForWin32(failure);
  }
  if (attributes != 0 && (attributes & FILE_ATTRIBUTE_READONLY) == 0) SetFileAttributesW(target.c_str(), attributes);
}

class WindowsFile : public File {
 public:
  // writeRefusal: 0 when the file is open for writing, else why opening it for writing failed.
  WindowsFile(Handle handle, std::wstring path, DWORD writeRefusal, std::uint64_t length)
      : handle_(std::move(handle)), path_(std::move(path)), writeRefusal_(writeRefusal), length_(length) {}

  std::uint64_t Length() override { return length_; }

  void ReadAt(std::uint64_t offset, char* buffer, std::size_t length) override {
    std::size_t done = 0;
    while (done < length) {
      OVERLAPPED where = At(offset + done);
      DWORD got = 0;
      const std::size_t left = length - done;
      const DWORD chunk = left > kLargestChunk ? kLargestChunk : static_cast<DWORD>(left);
      if (!ReadFile(handle_.Get(), buffer + done, chunk, &got, &where)) {
        const DWORD failure = GetLastError();
        if (failure == ERROR_HANDLE_EOF) break;
        RaiseForWin32(failure);
      }
      if (got == 0) break;
      done += got;
    }
    std::memset(buffer + done, 0, length - done);
  }

  void WriteAt(std::uint64_t offset, std::string_view bytes) override {
    if (writeRefusal_ != 0) throw RunError(errors::kPathFileAccessError, FailureForWin32(writeRefusal_).reason);
    std::size_t done = 0;
    while (done < bytes.size()) {
      OVERLAPPED where = At(offset + done);
      DWORD put = 0;
      const std::size_t left = bytes.size() - done;
      const DWORD chunk = left > kLargestChunk ? kLargestChunk : static_cast<DWORD>(left);
      if (!WriteFile(handle_.Get(), bytes.data() + done, chunk, &put, &where)) RaiseForLastError();
      if (put == 0) throw RunError(errors::kDiskFull);
      done += put;
    }
  }

  void Unlock() override {
    OVERLAPPED where = At(kLockOffset);
    if (!UnlockFileEx(handle_.Get(), 0, 1, 0, &where)) RaiseForLastError();
  }

  bool Relock() override {
    LockExclusively(handle_.Get());
    const Identity opened = IdentityOf(handle_.Get(), &length_);
    Identity named;
    return IdentityOfName(path_, named) && named == opened;
  }

  void ReplaceWhole(std::string_view bytes) override {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle_.Get(), &information)) RaiseForLastError();
    constexpr DWORD kKept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
    ReplaceByMove(ReplacementTarget(path_, handle_.Get()), bytes, information.dwFileAttributes & kKept,
                  writeRefusal_ == 0 ? handle_.Get() : nullptr);
  }

  void Close() override {
    if (!handle_) return;
    if (!CloseHandle(handle_.Release())) RaiseForLastError();
  }

 private:
  Handle handle_;
  std::wstring path_;
  DWORD writeRefusal_;
  std::uint64_t length_;
};

// Opens an existing regular file without creating it, for reading and writing or else
// for reading only, and waits for its exclusive lock.
std::unique_ptr<WindowsFile> OpenAndLock(const std::wstring& path, Identity& identity) {
  DWORD writeRefusal = 0;
  Handle handle(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle) {
    const DWORD failure = GetLastError();
    if ((failure == ERROR_ACCESS_DENIED || failure == ERROR_WRITE_PROTECT) && !IsFolder(path)) {
      writeRefusal = failure;
      handle.Reset(CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    if (!handle) RaiseForOpen(path, writeRefusal != 0 ? GetLastError() : failure);
  }
  // A device (CON, NUL, a serial port) is no catalogue.
  if (GetFileType(handle.Get()) != FILE_TYPE_DISK) throw RunError(errors::kPathFileAccessError, "Not a regular file");
  std::uint64_t length = 0;
  identity = IdentityOf(handle.Get(), &length);
  LockExclusively(handle.Get());
  return std::make_unique<WindowsFile>(std::move(handle), path, writeRefusal, length);
}

std::string ReadAll(HANDLE handle) {
  std::string text;
  LARGE_INTEGER size{};
  if (GetFileType(handle) == FILE_TYPE_DISK && GetFileSizeEx(handle, &size) && size.QuadPart > 0) {
    text.reserve(static_cast<std::size_t>(size.QuadPart));
  }
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) {
      const DWORD failure = GetLastError();
      // The writing end of a pipe was closed: the end of the input.
      if (failure == ERROR_BROKEN_PIPE) return text;
      RaiseForWin32(failure);
    }
    if (got == 0) return text;
    text.append(buffer, got);
  }
}

}  // namespace

std::unique_ptr<File> WindowsFileSystem::OpenLocked(std::string_view name) {
  const std::wstring path = WideName(name);
  // A catalogue rebuilt while this run waited for the lock was moved over the one it
  // opened: open the new one, or the run would show and save into the old copy.
  constexpr int kAttempts = 8;
  for (int attempt = 1;; ++attempt) {
    Identity opened;
    auto file = OpenAndLock(path, opened);
    Identity named;
    if (attempt == kAttempts || (IdentityOfName(path, named) && named == opened)) return file;
  }
}

std::vector<std::string> WindowsFileSystem::ListNames(std::string_view folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found{};
  const std::wstring pattern = WideName(folder) + L"\\*";
  const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return names;
    RaiseForLastError();
  }
  do {
    names.push_back(Utf8Text(found.cFileName));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

PathKind WindowsFileSystem::KindOf(std::string_view path) {
  const DWORD attributes = GetFileAttributesW(WideName(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) RaiseForLastError();
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return PathKind::kFolder;
  return (attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? PathKind::kOther : PathKind::kFile;
}

std::string WindowsFileSystem::ReadWhole(std::string_view name) {
  const std::wstring path = WideName(name);
  const Handle handle(CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle) RaiseForOpen(path, GetLastError());
  return ReadAll(handle.Get());
}

std::string WindowsFileSystem::ReadStandardInput() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return {};
  return ReadAll(input);
}

void WindowsFileSystem::CreateWhole(std::string_view name, std::string_view bytes) {
  ReplaceByMove(WideName(name), bytes, 0, nullptr);
}

}  // namespace zymbles
