# x86-64 Linux with musl, through zig c++: programs fully static, which run on any x86-64 Linux,
# whatever its C library. On an x86-64 Linux machine they run here as they are, so the build is
# not a cross build and every test runs.
set(ZYMBLES_ZIG_TARGET x86_64-linux-musl)
if(NOT (CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$"))
  set(CMAKE_SYSTEM_NAME Linux)
  set(CMAKE_SYSTEM_PROCESSOR x86_64)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
# Static, not static-pie (which the hardening would otherwise choose): musl's start of a static-pie
# program applies each of its 1,800 relative relocations itself, some 21,000 instructions, more
# than the rest of a normal run.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
