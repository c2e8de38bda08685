# Run by CPack in its staging folder before it makes the static release's tarball: the LICENSE
# beside the README (the installed tree has its text as the copyright file), and modes that do
# not depend on the umask of the build, so that the tarball's bytes depend on the source alone.
if(NOT CPACK_GENERATOR STREQUAL "TGZ")
  return()
endif()
file(COPY ${CPACK_ZYMBLES_SOURCE_DIR}/LICENSE DESTINATION ${CPACK_TEMPORARY_DIRECTORY}/${CPACK_ZYMBLES_DOCDIR})
execute_process(COMMAND chmod -R u=rwX,go=rX ${CPACK_TEMPORARY_DIRECTORY} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "chmod failed in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
