# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix);
# the tests run under wine when it is installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZYMBLES_TARGET_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZYMBLES_TARGET_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZYMBLES_TARGET_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZYMBLES_TARGET_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ZYMBLES_TARGET_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(ZYMBLES_WINE NAMES wine wine64)
if(ZYMBLES_WINE)
  # Quiet: wine's own diagnostics would mix with the programs' standard error.
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all ${ZYMBLES_WINE})
endif()
