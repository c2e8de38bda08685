// The Win32 file primitives: each one call (or a few that belong together), its code put into the rules' terms.
#include "windows/windows_file_system.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "errors/error_numbers.h"
#include "windows/console_events.h"
#include "windows/wide_text.h"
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
// The attributes a replacement keeps.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

CallResult Outcome(bool done) { return done ? CallResult{} : ResultForWin32(GetLastError()); }

class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~Handle() { Reset(); }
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

// A FindFirstFileW search, closed with FindClose when it goes.
class FindHandle {
 public:
  FindHandle() = default;
  ~FindHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
  }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;

  HANDLE Get() const { return handle_; }
  void Reset(HANDLE handle) {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(offset & 0xFFFF'FFFFu);
  where.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return where;
}

DWORD Chunk(std::size_t length) { return length > kLargestChunk ? kLargestChunk : static_cast<DWORD>(length); }

struct Identity {
  DWORD volume = 0;
  DWORD indexHigh = 0;
  DWORD indexLow = 0;
  bool operator==(const Identity&) const = default;
};

bool IdentityOf(HANDLE handle, Identity& identity) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information)) return false;
  identity = {information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
  return true;
}

// Opens what a name leads to for its attributes only: this open never waits for or disturbs anyone.
HANDLE OpenForAttributes(const std::wstring& path) {
  return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

class HandleFile : public SystemFile {
 public:
  // owned: closed at the end; standard input is not.
  HandleFile(HANDLE handle, bool owned) : handle_(owned ? handle : INVALID_HANDLE_VALUE), raw_(handle) {}

  HANDLE Get() const { return raw_; }
  void Take(HANDLE handle) {
    handle_.Reset(handle);
    raw_ = handle;
  }

  CallResult Close() override {
    if (!handle_) return {};
    return Outcome(CloseHandle(handle_.Release()) != 0);
  }
  // A device (CON, NUL, a serial port) or a pipe is no regular file.
  CallResult IsRegular(bool& regular) override {
    SetLastError(ERROR_SUCCESS);
    const DWORD type = GetFileType(raw_);
    if (type == FILE_TYPE_UNKNOWN && GetLastError() != ERROR_SUCCESS) return Outcome(false);
    regular = type == FILE_TYPE_DISK;
    return {};
  }
  CallResult Length(std::uint64_t& length) override {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(raw_, &size)) return Outcome(false);
    length = static_cast<std::uint64_t>(size.QuadPart);
    return {};
  }
  CallResult ReadAt(std::uint64_t offset, char* buffer, std::size_t length, std::size_t& done) override {
    OVERLAPPED where = At(offset);
    DWORD got = 0;
    const bool read = ReadFile(raw_, buffer, Chunk(length), &got, &where) != 0;
    done = got;
    // Past the end, an offset read says so by this code: it reads nothing, as pread does.
    if (!read && GetLastError() == ERROR_HANDLE_EOF) return {};
    return Outcome(read);
  }
  CallResult ReadNext(char* buffer, std::size_t length, std::size_t& done) override {
    DWORD got = 0;
    const bool read = ReadFile(raw_, buffer, Chunk(length), &got, nullptr) != 0;
    done = got;
    // The writing end of a pipe was closed: the end of the input, as read(2) gives it.
    if (!read && GetLastError() == ERROR_BROKEN_PIPE) return {};
    return Outcome(read);
  }
  CallResult WriteAt(std::uint64_t offset, const char* bytes, std::size_t length, std::size_t& done) override {
    OVERLAPPED where = At(offset);
    DWORD put = 0;
    const bool written = WriteFile(raw_, bytes, Chunk(length), &put, &where) != 0;
    done = put;
    return Outcome(written);
  }
  CallResult Truncate(std::uint64_t length) override {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
    return Outcome(SetFileInformationByHandle(raw_, FileEndOfFileInfo, &end, sizeof end) != 0);
  }
  CallResult Sync() override { return Outcome(FlushFileBuffers(raw_) != 0); }
  // Without LOCKFILE_FAIL_IMMEDIATELY the call waits until the lock is free.
  CallResult Lock() override { return LockWith(LOCKFILE_EXCLUSIVE_LOCK); }
  CallResult TryLock() override { return LockWith(LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY); }
  CallResult Unlock() override {
    OVERLAPPED where = At(kLockOffset);
    return Outcome(UnlockFileEx(raw_, 0, 1, 0, &where) != 0);
  }
  CallResult IsNamedBy(const std::string& name, bool& same) override {
    Identity opened;
    if (!IdentityOf(raw_, opened)) return Outcome(false);
    const Handle named(OpenForAttributes(WideName(name)));
    Identity namedIdentity;
    if (!named || !IdentityOf(named.Get(), namedIdentity)) return Outcome(false);
    same = namedIdentity == opened;
    return {};
  }
  CallResult Permissions(std::uint32_t& permissions) override {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(raw_, &information)) return Outcome(false);
    permissions = information.dwFileAttributes & kKeptAttributes;
    return {};
  }
  CallResult SetPermissions(std::uint32_t permissions) override {
    FILE_BASIC_INFO basic{};  // times of 0 are left as they are
    basic.FileAttributes = permissions == 0 ? FILE_ATTRIBUTE_NORMAL : permissions;
    return Outcome(SetFileInformationByHandle(raw_, FileBasicInfo, &basic, sizeof basic) != 0);
  }

 private:
  CallResult LockWith(DWORD flags) {
    OVERLAPPED where = At(kLockOffset);
    return Outcome(LockFileEx(raw_, flags, 0, 1, 0, &where) != 0);
  }

  Handle handle_;
  HANDLE raw_;
};

class FindFolder : public SystemFolder {
 public:
  CallResult Next(std::string& name, bool& ended) override {
    ended = false;
    if (pending_) {
      pending_ = false;
    } else if (search_.Get() == INVALID_HANDLE_VALUE || !FindNextFileW(search_.Get(), &found_)) {
      // The search's end is a code of its own: any other is a failure, reported as readdir's is.
      if (search_.Get() == INVALID_HANDLE_VALUE || GetLastError() == ERROR_NO_MORE_FILES) {
        ended = true;
        return {};
      }
      return Outcome(false);
    }
    name = Utf8Text(found_.cFileName);
    return {};
  }

 private:
  friend class zymbles::WindowsFilePrimitives;
  FindHandle search_;
  WIN32_FIND_DATAW found_{};
  bool pending_ = false;  // FindFirstFileW's name, not yet given
};

// The name of a path in the NT form that a rename by handle takes; empty when it has none.
std::wstring NtPath(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return {};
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

// A rename's failure: a sharing violation says that a program holds the file without sharing it.
CallResult RenameResult(DWORD failure) {
  CallResult result = ResultForWin32(failure);
  if (failure == ERROR_SHARING_VIOLATION) result.kind = CallKind::kHeldOpen;
  return result;
}

// Renames an open file over target the POSIX way (Windows 10 and later, on NTFS): the name
// changes even while other processes have the old file open, as all opens here share
// deleting, and whatever the old file's read-only mark.
CallResult RenameOverOpenTarget(HANDLE file, const std::wstring& target) {
  // FILE_RENAME_INFO with its Flags member, laid out here for headers that predate it.
  struct RenameRequest {
    DWORD flags;
    HANDLE rootDirectory;
    DWORD nameLength;
    WCHAR name[1];
  };
  constexpr DWORD kReplaceIfExists = 0x1, kPosixSemantics = 0x2, kIgnoreReadOnly = 0x40;
  constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
  const std::wstring name = NtPath(target);
  if (name.empty()) return Outcome(false);
  std::string request(offsetof(RenameRequest, name) + (name.size() + 1) * sizeof(WCHAR), '\0');
  auto* rename = reinterpret_cast<RenameRequest*>(request.data());
  rename->flags = kReplaceIfExists | kPosixSemantics | kIgnoreReadOnly;
  rename->rootDirectory = nullptr;
  rename->nameLength = static_cast<DWORD>(name.size() * sizeof(WCHAR));
  std::memcpy(rename->name, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
  if (SetFileInformationByHandle(file, kFileRenameInfoEx, rename, static_cast<DWORD>(request.size())) != 0) {
    return Outcome(FlushFileBuffers(file) != 0);
  }
  const DWORD failure = GetLastError();
  // The system or its file system has no such rename (before Windows 10 1809, FAT, wine).
  if (failure == ERROR_INVALID_PARAMETER || failure == ERROR_NOT_SUPPORTED || failure == ERROR_INVALID_FUNCTION ||
      failure == ERROR_CALL_NOT_IMPLEMENTED) {
    CallResult result = ResultForWin32(failure);
    result.kind = CallKind::kUnsupported;
    return result;
  }
  return RenameResult(failure);
}

}  // namespace

CallResult WindowsFilePrimitives::Open(const std::string& name, Access access, std::unique_ptr<SystemFile>& file) {
  auto made = std::make_unique<HandleFile>(INVALID_HANDLE_VALUE, true);
  const std::wstring path = WideName(name);
  const DWORD wanted = access == Access::kReadWrite ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  const HANDLE handle = CreateFileW(path.c_str(), wanted, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Outcome(false);
  made->Take(handle);
  file = std::move(made);
  return {};
}

CallResult WindowsFilePrimitives::CreateNew(const std::string& name, std::unique_ptr<SystemFile>& file) {
  auto made = std::make_unique<HandleFile>(INVALID_HANDLE_VALUE, true);
  // Shared for deleting only: no one else opens it to read or lock it while it is being made.
  const HANDLE handle = CreateFileW(WideName(name).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Outcome(false);
  made->Take(handle);
  file = std::move(made);
  return {};
}

CallResult WindowsFilePrimitives::CurrentFolder(std::string& folder) {
  // The first call tells the length with its terminating NUL, the second fills it in.
  const DWORD needed = GetCurrentDirectoryW(0, nullptr);
  if (needed == 0) return Outcome(false);
  std::wstring wide(needed, L'\0');
  const DWORD length = GetCurrentDirectoryW(needed, wide.data());
  if (length == 0 || length >= needed) return Outcome(false);
  wide.resize(length);
  folder = Utf8Text(wide);
  return {};
}

SystemFile* WindowsFilePrimitives::StandardInput() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return nullptr;
  if (!standardInput_) standardInput_ = std::make_unique<HandleFile>(input, false);
  return standardInput_.get();
}

CallResult WindowsFilePrimitives::OpenFolder(const std::string& name, std::unique_ptr<SystemFolder>& folder) {
  auto made = std::make_unique<FindFolder>();
  // "C:" stands for that drive's current folder, and "C:\\" for its root: no separator after either.
  const std::wstring folderName = WideName(name);
  const wchar_t last = folderName.empty() ? L'\\' : folderName.back();
  const std::wstring pattern = folderName + (last == L'\\' || last == L'/' || last == L':' ? L"*" : L"\\*");
  const HANDLE search = FindFirstFileW(pattern.c_str(), &made->found_);
  if (search == INVALID_HANDLE_VALUE) {
    // No name matches: an empty folder (a drive's root has no "." or "..").
    if (GetLastError() != ERROR_FILE_NOT_FOUND) return Outcome(false);
  } else {
    made->search_.Reset(search);
    made->pending_ = true;
  }
  folder = std::move(made);
  return {};
}

CallResult WindowsFilePrimitives::KindOf(const std::string& name, PathKind& kind) {
  if (IsDeviceName(name)) {
    kind = PathKind::kDevice;
    return {};
  }
  const DWORD attributes = GetFileAttributesW(WideName(name).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Outcome(false);
  kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::kFolder
         : (attributes & FILE_ATTRIBUTE_DEVICE) != 0  ? PathKind::kDevice
                                                      : PathKind::kFile;
  return {};
}

CallResult WindowsFilePrimitives::FinalName(const std::string& name, std::string& final) {
  const std::wstring path = WideName(name);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Outcome(false);
  // No link: the name itself, as the user gave it.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    final = name;
    return {};
  }
  const Handle opened(OpenForAttributes(path));
  if (!opened) return Outcome(false);
  std::wstring target(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(opened.Get(), target.data(), static_cast<DWORD>(target.size()), 0);
    if (length == 0) return Outcome(false);
    if (length < target.size()) {
      target.resize(length);
      final = Utf8Text(target);
      return {};
    }
    target.resize(length + 1);
  }
}

CallResult WindowsFilePrimitives::IsSymbolicLink(const std::string& name, bool& link) {
  const DWORD attributes = GetFileAttributesW(WideName(name).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Outcome(false);
  link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  return {};
}

CallResult WindowsFilePrimitives::Remove(const std::string& name) {
  return Outcome(DeleteFileW(WideName(name).c_str()) != 0);
}

CallResult WindowsFilePrimitives::RenameOver(SystemFile& from, const std::string& fromName, const std::string& to,
                                             RenameWay way) {
  if (way == RenameWay::kEvenWhileOpen) return RenameOverOpenTarget(static_cast<HandleFile&>(from).Get(), WideName(to));
  if (MoveFileExW(WideName(fromName).c_str(), WideName(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return {};
  }
  return RenameResult(GetLastError());
}

CallResult WindowsFilePrimitives::SetPermissionsOf(const std::string& name, std::uint32_t permissions) {
  return Outcome(SetFileAttributesW(WideName(name).c_str(), permissions == 0 ? FILE_ATTRIBUTE_NORMAL : permissions) != 0);
}

std::uint32_t WindowsFilePrimitives::ReplaceRefusingMark() { return FILE_ATTRIBUTE_READONLY; }

bool IsDeviceName(std::string_view name) {
  if (name.rfind("\\\\?\\", 0) == 0 || name.rfind("//?/", 0) == 0) return false;
  const std::size_t start = name.find_last_of("\\/:");
  std::string_view last = start == std::string_view::npos ? name : name.substr(start + 1);
  last = last.substr(0, last.find('.'));
  while (!last.empty() && last.back() == ' ') last.remove_suffix(1);
  std::string upper;
  for (const char c : last) upper += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL" || upper == "CONIN$" || upper == "CONOUT$") {
    return true;
  }
  if (upper.size() < 4 || (upper.compare(0, 3, "COM") != 0 && upper.compare(0, 3, "LPT") != 0)) return false;
  const std::string_view digit = std::string_view(upper).substr(3);
  // 1 to 9, or the superscripts one, two and three (U+00B9, U+00B2, U+00B3 in UTF-8).
  return (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9') || digit == "\xC2\xB9" || digit == "\xC2\xB2" ||
         digit == "\xC2\xB3";
}

std::uint64_t WindowsFilePrimitives::UniqueNumber() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32) ^ static_cast<std::uint64_t>(now.QuadPart);
}

std::unique_ptr<EndingSignalsHold> WindowsFilePrimitives::HoldEndingSignals() { return std::make_unique<WindowsEndingSignalsHold>(); }

}  // namespace zymbles
