# The common part of the macOS builds through zig c++ (ZYMBLES_ZIG_TARGET, CMAKE_SYSTEM_PROCESSOR):
# the macOS headers and libSystem that zig carries, and its Mach-O linker. The programs and
# every test program compile and link; nothing of it can run here.
set(CMAKE_SYSTEM_NAME Darwin)
# No SDK to look for: zig brings its own headers and libraries.
set(CMAKE_OSX_SYSROOT "" CACHE PATH "")
set(CMAKE_OSX_ARCHITECTURES "" CACHE STRING "")
set(CMAKE_INSTALL_NAME_TOOL ${CMAKE_CURRENT_LIST_DIR}/zig/install_name_tool CACHE FILEPATH "None in zig: a stand-in that fails if called")
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
