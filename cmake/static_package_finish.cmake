# Run by CPack after it made the static release's tarball: the same members written again by
# GNU tar in name order, owned by root, every time SOURCE_DATE_EPOCH, through gzip -9n (no name,
# no time), so that the bytes depend on the source alone, not on the file system, the user or
# the day of the build.
if(NOT CPACK_GENERATOR STREQUAL "TGZ")
  return()
endif()
if(NOT CPACK_ZYMBLES_TAR OR NOT CPACK_ZYMBLES_GZIP)
  message(FATAL_ERROR "the static release needs GNU tar and gzip, which configuring did not find")
endif()
get_filename_component(top ${CPACK_TEMPORARY_DIRECTORY} NAME)
get_filename_component(staging ${CPACK_TEMPORARY_DIRECTORY} DIRECTORY)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.tar\\.gz$")
    continue()
  endif()
  execute_process(
    COMMAND ${CPACK_ZYMBLES_TAR} --sort=name --format=gnu --owner=0 --group=0 --numeric-owner
            --mtime=@$ENV{SOURCE_DATE_EPOCH} -C ${staging} -cf - ${top}
    COMMAND ${CPACK_ZYMBLES_GZIP} -9n
    OUTPUT_FILE ${package}.new
    RESULTS_VARIABLE statuses)
  if(NOT statuses STREQUAL "0;0")
    message(FATAL_ERROR "tar or gzip failed on ${package} (${statuses})")
  endif()
  file(RENAME ${package}.new ${package})
endforeach()
