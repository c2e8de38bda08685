# macOS on 64-bit Arm (Apple silicon), through zig c++: compiled and linked, not run.
set(CMAKE_SYSTEM_PROCESSOR arm64)
set(ZYMBLES_ZIG_TARGET aarch64-macos)
include(${CMAKE_CURRENT_LIST_DIR}/zig-macos.cmake)
