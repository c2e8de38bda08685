// A stream buffer that writes to a console the way the console service does, for the C++ streams.
#pragma once

#include <cstddef>
#include <streambuf>

namespace zymbles {

// Gathers the bytes of a std::ostream and writes them through WriteAllTo, as UTF-16 to the
// console: a character is never split between two writes, so none arrives in halves.
class ConsoleStreamBuffer : public std::streambuf {
 public:
  explicit ConsoleStreamBuffer(void* console);
  ~ConsoleStreamBuffer() override;
  ConsoleStreamBuffer(const ConsoleStreamBuffer&) = delete;
  ConsoleStreamBuffer& operator=(const ConsoleStreamBuffer&) = delete;

 protected:
  int_type overflow(int_type byte) override;
  int sync() override;

 private:
  // Writes what is gathered, but for the start of a character whose rest has not come (unless
  // all is true); false when the console could not be written.
  bool WriteOut(bool all);

  static constexpr std::size_t kSize = 4096;
  void* console_;
  char bytes_[kSize];
};

}  // namespace zymbles
