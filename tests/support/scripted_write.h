// A platform write call in memory: gives, call by call, what its script says.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "services/write_whole.h"

namespace zymbles {

// Past the script every call writes all it is given; kWritten takes at most its count.
struct ScriptedWrite {
  explicit ScriptedWrite(std::vector<PieceWritten> steps) : script(std::move(steps)) {}
  std::vector<PieceWritten> script;
  std::string out;
  std::size_t calls = 0;
  PieceWritten operator()(const char* bytes, std::size_t count) {
    const PieceWritten step = calls < script.size() ? script[calls] : PieceWritten{PieceWritten::Kind::kWritten, count};
    ++calls;
    if (step.kind == PieceWritten::Kind::kWritten) out.append(bytes, std::min(step.count, count));
    return {step.kind, std::min(step.count, count)};
  }
};

}  // namespace zymbles
