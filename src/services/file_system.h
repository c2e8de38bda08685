// The files the programs use: an existing catalogue opened for records, the folder's names,
// whole files read and written for zymbledat. Every failure raises a RunError.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zymbles {

// kDevice: a name that stands for a device (a console, a port, the null device).
enum class PathKind { kFile, kFolder, kOther, kDevice };

// The reason a device's name is refused where a catalogue or a source is wanted.
inline constexpr const char* kDeviceRefusal = "not a catalogue: a device";

class File {
 public:
  virtual ~File() = default;

  // The length in bytes when the file was opened, or when it was last locked again.
  virtual std::uint64_t Length() = 0;
  // Reads length bytes at offset; bytes past the end of the file read as zero.
  virtual void ReadAt(std::uint64_t offset, char* buffer, std::size_t length) = 0;
  // Writes all of bytes at offset; a file open for reading only raises error 75.
  virtual void WriteAt(std::uint64_t offset, std::string_view bytes) = 0;
  // Raises error 75, with the reason, when the file is open for reading only, as WriteAt would;
  // writes nothing.
  virtual void CheckWritable() = 0;
  // Gives up the lock and keeps the file open, so that other runs may go on meanwhile.
  virtual void Unlock() = 0;
  // Waits for the lock again and reads the length anew. False when the name no longer
  // leads to this file: another catalogue was put in its place meanwhile.
  virtual bool Relock() = 0;
  // Puts bytes in the place of the whole file at once, while the lock is held: a new file
  // beside the one the name leads to (through symbolic links), flushed to the disk, with
  // this file's permissions, renamed over it. Readers see the old file or the new one,
  // whole. This object still stands for the old file; close it afterwards.
  virtual void ReplaceWhole(std::string_view bytes) = 0;
  // Whether the name leads to this very file now, however it is written (through links, as
  // another hard link); false when nothing stands at the name.
  virtual bool IsNamedBy(std::string_view name) = 0;
  // Closes the file, which also gives up its lock. Closing twice does nothing.
  virtual void Close() = 0;
};

// Not thread-safe; the main thread only. A File is used by the run that opened it.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing regular file, never creating one: for reading and writing, else
  // for reading only. The file is locked exclusively (an advisory lock) until it is
  // closed. A name that was replaced while the lock was awaited is opened anew.
  virtual std::unique_ptr<File> OpenLocked(std::string_view name) = 0;
  // The names in a folder ("." for the current one), in no particular order.
  virtual std::vector<std::string> ListNames(std::string_view folder) = 0;
  // What a path names: a regular file, a folder or something else. Raises a RunError with the
  // system's reason when it names nothing or cannot be looked at.
  virtual PathKind KindOf(std::string_view path) = 0;
  // The absolute name of the current folder, for telling the user where a catalogue was looked for.
  virtual std::string CurrentFolder() = 0;
  // Every byte of a file, or of standard input.
  virtual std::string ReadWhole(std::string_view name) = 0;
  virtual std::string ReadStandardInput() = 0;
  // Makes a file of this name holding bytes, in the way File::ReplaceWhole does, with the
  // permissions a new file usually gets; for a name where no file stood when it was looked for.
  virtual void CreateWhole(std::string_view name, std::string_view bytes) = 0;
};

}  // namespace zymbles
