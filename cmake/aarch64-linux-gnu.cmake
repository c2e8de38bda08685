# Cross-compiling for 64-bit Arm (aarch64) with Debian's g++-aarch64-linux-gnu; tests under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(ZYMBLES_TARGET_TRIPLE aarch64-linux-gnu)
set(ZYMBLES_QEMU_CPU aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
