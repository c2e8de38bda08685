# Run by CPack in its staging folder before it makes the static release's tarball: every file's
# time SOURCE_DATE_EPOCH (package_config.cmake sets it) and modes that do not depend on the umask
# of the build, so that the tarball's bytes depend on the source alone.
if(NOT CPACK_GENERATOR STREQUAL "TGZ")
  return()
endif()
execute_process(COMMAND find ${CPACK_TEMPORARY_DIRECTORY} -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "touch failed in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
execute_process(COMMAND chmod -R u=rwX,go=rX ${CPACK_TEMPORARY_DIRECTORY} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "chmod failed in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
