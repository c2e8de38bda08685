// What a platform gives the file rules: single system calls on files, folders and names, each
// saying how it went in a few kinds; what a kind means (retry, fall back, report) is the rules'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "services/file_system.h"

namespace zymbles {

// The kinds of outcome the rules tell apart; the platform's error table puts each of its
// codes in one (errno_mapping.cpp, win32_errors.cpp).
enum class CallKind : unsigned char {
  kDone,
  kInterrupted,    // a signal came first (EINTR): made again
  kNotFound,       // nothing stands at the name, or on the way to it
  kWriteRefused,   // access denied, write-protected, a read-only file system, or (Windows) held
                   // open by another program sharing reading only
  kExists,         // an exclusive create met a name that is taken
  kBusy,           // a lock asked for without waiting is held by someone else
  kUnsupported,    // the system has no such call (an older Windows, FAT, wine)
  kHeldOpen,       // another program has the file open and does not share it so (Windows)
  kFailed,         // anything else
};

struct CallResult {
  CallKind kind = CallKind::kDone;
  int number = 0;                // the error number to raise it with
  const char* reason = nullptr;  // the system's words, static text
  bool Done() const { return kind == CallKind::kDone; }
};

// One open file of the system; the destructor closes it quietly, should Close not have.
class SystemFile {
 public:
  virtual ~SystemFile() = default;
  virtual CallResult Close() = 0;
  virtual CallResult IsRegular(bool& regular) = 0;
  virtual CallResult Length(std::uint64_t& length) = 0;
  // One read or write of up to length bytes; done counts what it moved (0 on a read: the end).
  virtual CallResult ReadAt(std::uint64_t offset, char* buffer, std::size_t length, std::size_t& done) = 0;
  virtual CallResult ReadNext(char* buffer, std::size_t length, std::size_t& done) = 0;
  virtual CallResult WriteAt(std::uint64_t offset, const char* bytes, std::size_t length, std::size_t& done) = 0;
  virtual CallResult Truncate(std::uint64_t length) = 0;
  virtual CallResult Sync() = 0;
  // The exclusive advisory lock: waiting for it, or only when it is free at once (else kBusy).
  virtual CallResult Lock() = 0;
  virtual CallResult TryLock() = 0;
  virtual CallResult Unlock() = 0;
  // Whether the name leads to this very file now; kNotFound when nothing stands there.
  virtual CallResult IsNamedBy(const std::string& name, bool& same) = 0;
  // What a whole-file replacement keeps of this file (mode bits, attributes), as a platform's number.
  virtual CallResult Permissions(std::uint32_t& permissions) = 0;
  // Gives this file those permissions.
  virtual CallResult SetPermissions(std::uint32_t permissions) = 0;
};

class SystemFolder {
 public:
  virtual ~SystemFolder() = default;
  // The next name, or ended when there is none left.
  virtual CallResult Next(std::string& name, bool& ended) = 0;
};

// Held while a whole file is replaced: Ctrl-C and the like wait, so no temporary is left.
class EndingSignalsHold {
 public:
  virtual ~EndingSignalsHold() = default;
};

class FilePrimitives {
 public:
  virtual ~FilePrimitives() = default;

  enum class Access { kReadWrite, kRead, kReadBlocking };
  // Opens an existing file, never creating it; a folder or device opens (IsRegular tells).
  // kRead and kReadWrite never wait on a FIFO or a device; kReadBlocking does, as a source file may.
  virtual CallResult Open(const std::string& name, Access access, std::unique_ptr<SystemFile>& file) = 0;
  // Makes a new file for writing, readable by its owner only (kExists when the name is taken).
  virtual CallResult CreateNew(const std::string& name, std::unique_ptr<SystemFile>& file) = 0;
  // Standard input, or none when the program has none; it is never closed.
  virtual SystemFile* StandardInput() = 0;
  virtual CallResult OpenFolder(const std::string& name, std::unique_ptr<SystemFolder>& folder) = 0;
  // What a name is; kDevice for a device's name (on Windows CON, NUL, COM1 and the like, in
  // any folder and with any extension).
  virtual CallResult KindOf(const std::string& name, PathKind& kind) = 0;
  // The absolute name of the current folder.
  virtual CallResult CurrentFolder(std::string& folder) = 0;
  // The file a name leads to through symbolic links (kNotFound when it leads nowhere), and
  // whether the name itself is a symbolic link.
  virtual CallResult FinalName(const std::string& name, std::string& final) = 0;
  virtual CallResult IsSymbolicLink(const std::string& name, bool& link) = 0;
  virtual CallResult Remove(const std::string& name) = 0;
  // The two ways a system renames a file over another.
  enum class RenameWay {
    // The name changes at once, even while other programs have the old file open and whatever
    // mark it carries: rename(2); on Windows the POSIX-semantics rename by handle.
    kEvenWhileOpen,
    // The system's plain rename (MoveFileExW), which may refuse while the old file is open or
    // marked read-only; kUnsupported where the first way is the only one (POSIX).
    kPlain,
  };
  // Gives the open file `from` (named fromName) the name `to`, in the place of the file there.
  virtual CallResult RenameOver(SystemFile& from, const std::string& fromName, const std::string& to, RenameWay way) = 0;
  // Gives the file at a name those permissions (a mark set or cleared).
  virtual CallResult SetPermissionsOf(const std::string& name, std::uint32_t permissions) = 0;
  // The mark among the permissions that stops a plain rename over a file and its removal
  // (Windows' read-only attribute); 0 where none does.
  virtual std::uint32_t ReplaceRefusingMark() = 0;
  // The permissions a new file usually gets.
  virtual std::uint32_t NewFilePermissions() = 0;
  // The characters that end a folder's part of a path ("/"; on Windows "\\/:").
  virtual std::string_view Separators() = 0;
  // A number that differs between processes and between calls, for temporary names.
  virtual std::uint64_t UniqueNumber() = 0;
  virtual std::unique_ptr<EndingSignalsHold> HoldEndingSignals() = 0;
};

}  // namespace zymbles
