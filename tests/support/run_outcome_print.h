// How a run's outcome reads in a failed expectation.
#pragma once

#include <ostream>

#include "errors/run_outcome.h"

namespace zymbles {

inline void PrintTo(const RunOutcome& outcome, std::ostream* out) {
  *out << "exit status " << outcome.status;
  if (outcome.EndedBySignal()) *out << ", signal " << outcome.signal;
}

}  // namespace zymbles
