// The files the program uses: an existing catalogue, opened for records, and the folder's names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zymbles {

class File {
 public:
  virtual ~File() = default;

  virtual std::uint64_t Length() = 0;
  // Reads length bytes at offset; bytes past the end of the file read as zero.
  virtual void ReadAt(std::uint64_t offset, char* buffer, std::size_t length) = 0;
  // Writes all of bytes at offset; a file open for reading only raises error 75.
  virtual void WriteAt(std::uint64_t offset, std::string_view bytes) = 0;
  // Closes the file, which also gives up its lock. Closing twice does nothing.
  virtual void Close() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing regular file in the current folder, never creating one: for
  // reading and writing, else for reading only. The file is locked exclusively
  // (an advisory lock) until it is closed. Failures raise numbered errors.
  virtual std::unique_ptr<File> OpenLocked(std::string_view name) = 0;
  // The names in the current folder, in no particular order.
  virtual std::vector<std::string> ListNames() = 0;
};

}  // namespace zymbles
