# What the programs take from a static C++ run-time: every function they import from the C
# library is bound by the loader at each start (-z now), so pieces that pull in imports a run
# never needs are left out.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_QUIET ON)
check_cxx_source_compiles("
#include <exception>
#ifndef __GLIBCXX__
#error not libstdc++
#endif
int main() { return 0; }" ZYMBLES_LIBSTDCXX)
unset(CMAKE_REQUIRED_QUIET)
# libstdc++'s verbose terminate handler brings the demangler, fputs, fwrite, fputc, stderr,
# sprintf, realloc and strncmp; the programs install plain abort in its place.
if(ZYMBLES_LIBSTDCXX AND ZYMBLES_STATIC_RUNTIME AND ZYMBLES_LINKER_STATIC_RUNTIME AND NOT WIN32)
  foreach(program zymbles zymbledat)
    target_sources(${program} PRIVATE ${PROJECT_SOURCE_DIR}/src/main/terminate_handler.cpp)
  endforeach()
endif()
