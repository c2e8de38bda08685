# macOS on x86-64 (Intel Macs), through zig c++: compiled and linked, not run.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZYMBLES_ZIG_TARGET x86_64-macos)
include(${CMAKE_CURRENT_LIST_DIR}/zig-macos.cmake)
