# Run by CPack in its staging folder before it makes a package. For a Debian package only:
# the changelog Debian wants, the lintian overrides, and the binaries stripped as dh_strip does.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
# (file(COPY), not file(INSTALL): CPack's DESTDIR must not be added to these paths.)
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
file(COPY ${CPACK_ZYMBLES_DEBIAN_CHANGELOG} DESTINATION ${root}/${CPACK_ZYMBLES_DOCDIR}
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(MAKE_DIRECTORY ${root}/share/lintian/overrides)
configure_file(${CPACK_ZYMBLES_SOURCE_DIR}/packaging/lintian-overrides ${root}/share/lintian/overrides/zymbles COPYONLY)
file(CHMOD ${root}/share/lintian/overrides/zymbles PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
if(CPACK_ZYMBLES_STRIP)
  foreach(program zymbles zymbledat)
    execute_process(COMMAND ${CPACK_ZYMBLES_STRIP} --remove-section=.comment --remove-section=.note
                            ${root}/${CPACK_ZYMBLES_BINDIR}/${program} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "strip failed on ${program}")
    endif()
  endforeach()
endif()
