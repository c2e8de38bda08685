# The static Linux release (ZYMBLES_STATIC_PACKAGE, set by the static preset): cpack --preset
# static makes zymbles-VERSION-linux-CPU-static.tar.gz, laid out as the other builds' tarball
# (bin/, share/man, the completions, share/zymbles, share/doc/zymbles) with the LICENSE beside
# the README, and the same bytes from every build of the same source.
option(ZYMBLES_STATIC_PACKAGE "Package the static release: its tarball, with the LICENSE" OFF)
if(NOT ZYMBLES_STATIC_PACKAGE)
  return()
endif()
string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" staticPlatform)
set(CPACK_PACKAGE_FILE_NAME zymbles-${PROJECT_VERSION}-${staticPlatform}-static)
# CPack's own tarball records its members in the order the file system lists them, with the
# owner of the build: static_package_finish.cmake writes it again with GNU tar, sorted, owned by
# root, every time SOURCE_DATE_EPOCH, through gzip -9n.
find_program(ZYMBLES_TAR NAMES gtar tar)
set(CPACK_ZYMBLES_TAR ${ZYMBLES_TAR})
list(APPEND CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/static_package_staging.cmake)
list(APPEND CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/static_package_finish.cmake)
