# Cross-compiling for IBM Z (s390x, big-endian) with Debian's g++-s390x-linux-gnu; tests under qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(ZYMBLES_TARGET_TRIPLE s390x-linux-gnu)
set(ZYMBLES_QEMU_CPU s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
