// Coverage builds only: gcov's counters, written out before the program ends by a signal or _exit.
#pragma once

#ifdef ZYMBLES_COVERAGE
extern "C" void __gcov_dump(void);
#endif

namespace zymbles {

// Neither _exit nor a signal's default action runs the exit handlers that write the counters.
inline void WriteCoverageCounters() {
#ifdef ZYMBLES_COVERAGE
  __gcov_dump();
#endif
}

}  // namespace zymbles
