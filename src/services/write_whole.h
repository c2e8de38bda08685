// Writing a whole buffer through a system call that may write less: the loop of every platform's writes.
#pragma once

#include <cstddef>

#include "services/retry.h"

namespace zymbles {

// What one call of a platform's write gave.
struct PieceWritten {
  enum class Kind {
    kWritten,      // count units went out (0: none, which ends the write as a failure)
    kInterrupted,  // a signal broke the call off before it wrote anything: it is made again
    kFailed,       // the platform's error is set
  };
  Kind kind = Kind::kWritten;
  std::size_t count = 0;
};

// Calls writeSome(units, count) until all count units are written. A call that writes
// nothing would never end: noProgress() sets the platform's error for it. False on a failure.
template <typename Unit, typename WriteSome, typename NoProgress>
bool WriteWhole(const Unit* units, std::size_t count, WriteSome writeSome, NoProgress noProgress) {
  while (count > 0) {
    const PieceWritten piece = MadeAgainWhileInterrupted(
        [&] { return writeSome(units, count); },
        [](const PieceWritten& written) { return written.kind == PieceWritten::Kind::kInterrupted; });
    if (piece.kind == PieceWritten::Kind::kFailed) return false;
    if (piece.count == 0) {
      noProgress();
      return false;
    }
    units += piece.count;
    count -= piece.count;
  }
  return true;
}

}  // namespace zymbles
