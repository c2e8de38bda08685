// One injected fault shared by the in-memory doubles: their Nth operation fails, counted across them all.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "errors/run_error.h"

namespace zymbles {

// Every operation of the in-memory file system and screen that can be made to fail.
enum class Operation {
  kOpen,
  kLength,
  kRead,
  kWrite,
  kUnlock,
  kRelock,
  kReplace,
  kClose,
  kList,
  kReadWhole,
  kReadInput,
  kCreate,
  kFlush,
  kMessage,
};

constexpr std::string_view OperationName(Operation operation) {
  constexpr std::string_view kNames[] = {"open",  "length", "read",       "write",      "unlock",  "relock", "replace",
                                         "close", "list",   "read whole", "read input", "create",  "flush",  "message"};
  return kNames[static_cast<int>(operation)];
}

struct FaultPlan {
  int failAt = 0;  // the operation, counted from 1, that fails; 0: none does
  int errorNumber = 0;
  const char* reason = nullptr;  // static text, as a system's error text is
  bool torn = false;             // a failing write first puts the first half of its bytes

  int operations = 0;               // counted so far
  std::vector<Operation> log;       // each operation in turn, the failed one too
  std::optional<Operation> failed;  // the operation that failed, once it has

  // Counts one operation; true when it is the one to fail.
  bool Fails(Operation operation) {
    log.push_back(operation);
    if (++operations != failAt) return false;
    failed = operation;
    return true;
  }
  [[noreturn]] void Raise(FailedStream stream = FailedStream::kNone) const {
    throw RunError(errorNumber, reason, stream);
  }
};

}  // namespace zymbles
