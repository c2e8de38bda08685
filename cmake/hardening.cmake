# The hardening flags distributions build with, for every optimised build: each one checked
# with the compiler and linker first, none that the packager's CXXFLAGS or LDFLAGS already set
# either way, so the packager's choice holds. The INTERFACE target zymbles_hardening carries
# them; zymbles_harden_directory(dir) links it to every library and program made under dir,
# with zymbles_build_paths, which keeps the source and build folders' paths out of the programs
# (debugging information, __FILE__) so that a build elsewhere gives the same bytes.
option(ZYMBLES_HARDEN "Build with the distributions' hardening flags (fortified calls, stack protector, PIE, full RELRO)" ON)
add_library(zymbles_hardening INTERFACE)
add_library(zymbles_build_paths INTERFACE)
include(CheckCXXCompilerFlag)
# Every flag is tried with warnings fatal: a flag the compiler takes with a warning (clang's
# "argument unused during compilation", for -fstack-clash-protection on macOS or 64-bit Arm)
# would make every compile of a build with fatal warnings fail.
set(ZYMBLES_PROBE_FLAGS -Werror)
# The build folder's mapping last: it wins where the build folder lies inside the source.
set(CMAKE_REQUIRED_FLAGS ${ZYMBLES_PROBE_FLAGS})
check_cxx_compiler_flag(-ffile-prefix-map=a=b ZYMBLES_FILE_PREFIX_MAP)
unset(CMAKE_REQUIRED_FLAGS)
# Not for coverage: gcov's notes must name the sources where they are, for its report to find them.
if(ZYMBLES_FILE_PREFIX_MAP AND NOT ZYMBLES_COVERAGE)
  target_compile_options(zymbles_build_paths INTERFACE
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
endif()

# zymbles_harden_directory(dir): every static or object library and every program defined in
# dir or below it gets the flags; programs are linked as PIE.
function(zymbles_harden_directory dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      target_link_libraries(${target} PRIVATE zymbles_build_paths)
      if(ZYMBLES_HARDEN_ACTIVE)
        target_link_libraries(${target} PRIVATE zymbles_hardening)
      endif()
      if(ZYMBLES_HARDEN_ACTIVE AND ZYMBLES_HARDEN_PIE)
        set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
      endif()
    endif()
  endforeach()
  get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    zymbles_harden_directory(${child})
  endforeach()
endfunction()

set(ZYMBLES_HARDEN_ACTIVE OFF)
string(TOUPPER "${CMAKE_BUILD_TYPE}" buildType)
set(packagerCompileFlags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${buildType}}")
set(packagerLinkFlags "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${buildType}}")
# Optimised when the build type's flags, the packager's included, say -O other than -O0.
set(optimised OFF)
if(packagerCompileFlags MATCHES "(^| )-O([1-3sgz]|fast)?( |$)")
  set(optimised ON)
endif()
# The sanitizers and the fuzzing build bring their own instrumentation, which the fortified
# calls and the stack protector would only obscure; PE programs on Windows are left as they are.
if(NOT ZYMBLES_HARDEN)
  set(noHardening "ZYMBLES_HARDEN is OFF")
elseif(ZYMBLES_SANITIZE OR ZYMBLES_FUZZ)
  set(noHardening "a sanitizer or fuzzing build")
elseif(WIN32)
  set(noHardening "Windows")
elseif(NOT optimised)
  set(noHardening "no optimisation")
endif()
if(noHardening)
  message(STATUS "Hardening flags: none (${noHardening})")
  zymbles_harden_directory(${PROJECT_SOURCE_DIR}/src)
  return()
endif()
set(ZYMBLES_HARDEN_ACTIVE ON)

include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)
include(CheckPIESupported)
set(compileFlags "")
set(linkFlags "")
set(definitions "")

# Fortified calls: level 3 where the compiler has __builtin_dynamic_object_size and the C
# library knows the level (glibc 2.34 on), else 2; never over a level the packager or the
# compiler itself already defines, and none where the C library has no fortified calls (musl):
# glibc, macOS and FreeBSD each say they fortify by a macro of their own.
if(NOT packagerCompileFlags MATCHES "_FORTIFY_SOURCE")
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("
#ifdef _FORTIFY_SOURCE
#error the compiler defines _FORTIFY_SOURCE itself
#endif
int main() { return 0; }" ZYMBLES_FORTIFY_NOT_PREDEFINED)
  if(ZYMBLES_FORTIFY_NOT_PREDEFINED)
    set(CMAKE_REQUIRED_FLAGS "-O2 -Werror")
    set(CMAKE_REQUIRED_DEFINITIONS -D_FORTIFY_SOURCE=3)
    check_cxx_source_compiles("
#include <cstring>
#if !defined(__has_builtin) || !__has_builtin(__builtin_dynamic_object_size)
#error no dynamic object sizes
#endif
#if defined(__GLIBC__) && (__GLIBC__ * 100 + __GLIBC_MINOR__) < 234
#error the C library fortifies at level 2 at most
#endif
#if !defined(__USE_FORTIFY_LEVEL) && !defined(_USE_FORTIFY_LEVEL) && !defined(__SSP_FORTIFY_LEVEL)
#error the C library has no fortified calls
#endif
int main(int count, char** words) { char copy[8]; std::strcpy(copy, words[count - 1]); return copy[0]; }"
      ZYMBLES_FORTIFY_3)
    set(CMAKE_REQUIRED_DEFINITIONS -D_FORTIFY_SOURCE=2)
    check_cxx_source_compiles("
#include <cstring>
#if !defined(__USE_FORTIFY_LEVEL) && !defined(_USE_FORTIFY_LEVEL) && !defined(__SSP_FORTIFY_LEVEL)
#error the C library has no fortified calls
#endif
int main(int count, char** words) { char copy[8]; std::strcpy(copy, words[count - 1]); return copy[0]; }"
      ZYMBLES_FORTIFY_2)
    unset(CMAKE_REQUIRED_FLAGS)
    unset(CMAKE_REQUIRED_DEFINITIONS)
    if(ZYMBLES_FORTIFY_3)
      list(APPEND definitions _FORTIFY_SOURCE=3)
    elseif(ZYMBLES_FORTIFY_2)
      list(APPEND definitions _FORTIFY_SOURCE=2)
    endif()
  endif()
  unset(CMAKE_REQUIRED_QUIET)
endif()

# zymbles_harden_flag(FLAG VARIABLE PATTERN): FLAG joins the compile flags when the compiler
# takes it and no packager's flag matches PATTERN.
macro(zymbles_harden_flag flag variable pattern)
  if(NOT packagerCompileFlags MATCHES "${pattern}")
    set(CMAKE_REQUIRED_FLAGS ${ZYMBLES_PROBE_FLAGS})
    check_cxx_compiler_flag(${flag} ${variable})
    unset(CMAKE_REQUIRED_FLAGS)
    if(${variable})
      list(APPEND compileFlags ${flag})
    endif()
  endif()
endmacro()
zymbles_harden_flag(-fstack-protector-strong ZYMBLES_STACK_PROTECTOR "-f(no-)?stack-protector")
zymbles_harden_flag(-fstack-clash-protection ZYMBLES_STACK_CLASH "-f(no-)?stack-clash-protection")
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86)$")
  zymbles_harden_flag(-fcf-protection ZYMBLES_CF_PROTECTION "-fcf-protection")
endif()

# Full RELRO: the relocated data read-only, and with BIND_NOW every symbol bound at start, so
# that none of it stays writable. The loader then binds every import at start, used by the run
# or not, a cost every short run pays (README.md, "For packagers"); ZYMBLES_BIND_NOW=OFF, or
# -Wl,-z,lazy from the packager, leaves it out.
option(ZYMBLES_BIND_NOW "With ZYMBLES_HARDEN: bind every symbol at start (-z now) for full RELRO" ON)
# (ELF only: Mach-O has no such segment, and zig's Mach-O linker would take the flags in silence.)
if(NOT packagerLinkFlags MATCHES "-z,?(relro|norelro)" AND NOT APPLE)
  check_linker_flag(CXX "-Wl,-z,relro;${ZYMBLES_PROBE_FLAGS}" ZYMBLES_LINKER_RELRO)
  if(ZYMBLES_LINKER_RELRO)
    list(APPEND linkFlags "-Wl,-z,relro")
  endif()
endif()
if(ZYMBLES_BIND_NOW AND NOT packagerLinkFlags MATCHES "-z,?(now|lazy)" AND NOT APPLE)
  check_linker_flag(CXX "-Wl,-z,now;${ZYMBLES_PROBE_FLAGS}" ZYMBLES_LINKER_NOW)
  if(ZYMBLES_LINKER_NOW)
    list(APPEND linkFlags "-Wl,-z,now")
  endif()
endif()

# PIE, unless the packager links without it or links static programs.
set(ZYMBLES_HARDEN_PIE OFF)
if(NOT "${packagerCompileFlags} ${packagerLinkFlags}" MATCHES "(^| )(-fno-pie|-fno-PIE|-no-pie|-static)( |$)")
  check_pie_supported(OUTPUT_VARIABLE pieProblem LANGUAGES CXX)
  if(CMAKE_CXX_LINK_PIE_SUPPORTED)
    set(ZYMBLES_HARDEN_PIE ON)
  else()
    message(STATUS "Hardening: no PIE (${pieProblem})")
  endif()
endif()

# The definitions come before CXXFLAGS on the compile line, the options after them: that is why
# an option the packager names is not passed at all.
target_compile_definitions(zymbles_hardening INTERFACE ${definitions})
target_compile_options(zymbles_hardening INTERFACE ${compileFlags})
target_link_options(zymbles_hardening INTERFACE ${linkFlags})
message(STATUS "Hardening flags: ${definitions} ${compileFlags} ${linkFlags} PIE=${ZYMBLES_HARDEN_PIE}")

zymbles_harden_directory(${PROJECT_SOURCE_DIR}/src)
