# The common part of the Linux cross builds: Debian's cross compiler for ZYMBLES_TARGET_TRIPLE,
# static programs, and qemu-user as the emulator that runs them here.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${ZYMBLES_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ZYMBLES_TARGET_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${ZYMBLES_TARGET_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static, so the emulator needs no sysroot to load them.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

find_program(ZYMBLES_QEMU NAMES qemu-${ZYMBLES_QEMU_CPU}-static qemu-${ZYMBLES_QEMU_CPU})
if(ZYMBLES_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZYMBLES_QEMU})
endif()
