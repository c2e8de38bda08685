# Run by CPack in its staging folder before it makes a package. For a DEB or an RPM: the binaries stripped as
# dh_strip does, times and permissions that do not depend on when and with what umask it ran, and for Debian the
# changelog, the lintian overrides, the zsh completion where Debian's zsh reads packaged ones
# and the documents compressed as dh_compress leaves them; for the RPM the zsh completion
# where other systems' zsh reads it.

# The source release carries its date (SOURCE_DATE_EPOCH, which package_config.cmake set) as
# cmake/release_epoch.cmake, for a build of it without git (release_date.cmake).
if(CPACK_PACKAGE_FILE_NAME STREQUAL CPACK_SOURCE_PACKAGE_FILE_NAME)
  file(WRITE ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/cmake/release_epoch.cmake
       "# The release's date, written into the source release by cmake/package_staging.cmake.\n"
       "set(ZYMBLES_RELEASE_EPOCH $ENV{SOURCE_DATE_EPOCH})\n")
  return()
endif()
if(NOT CPACK_GENERATOR MATCHES "^(DEB|RPM)$")
  return()
endif()
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(docdir ${root}/${CPACK_ZYMBLES_DOCDIR})

# Moves the zsh completion from one of zsh's folders under share/zsh to the other, when it is there.
function(zymbles_move_zsh_completion from to)
  set(completion ${root}/share/zsh/${from}/_zymbledat)
  if(EXISTS ${completion})
    file(MAKE_DIRECTORY ${root}/share/zsh/${to})
    file(RENAME ${completion} ${root}/share/zsh/${to}/_zymbledat)
    file(REMOVE_RECURSE ${root}/share/zsh/${from})
  endif()
endfunction()

if(CPACK_ZYMBLES_STRIP)
  foreach(program zymbles zymbledat)
    execute_process(COMMAND ${CPACK_ZYMBLES_STRIP} --remove-section=.comment --remove-section=.note
                            ${root}/${CPACK_ZYMBLES_BINDIR}/${program} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "strip failed on ${program}")
    endif()
  endforeach()
endif()

if(CPACK_GENERATOR STREQUAL "DEB")
  if(NOT CPACK_ZYMBLES_GZIP)
    message(FATAL_ERROR "the Debian package needs gzip, which configuring did not find")
  endif()
  # (file(COPY), not file(INSTALL): CPack's DESTDIR must not be added to these paths.)
  file(COPY ${CPACK_ZYMBLES_DEBIAN_CHANGELOG} DESTINATION ${docdir})
  file(MAKE_DIRECTORY ${root}/share/lintian/overrides)
  configure_file(${CPACK_ZYMBLES_SOURCE_DIR}/packaging/lintian-overrides ${root}/share/lintian/overrides/zymbles COPYONLY)
  # Unless the packager chose a folder, the completion moves from zsh's own site-functions.
  zymbles_move_zsh_completion(site-functions vendor-completions)
  # README and NEWS as gzip -9n makes them (no name, no time): the same bytes on every build.
  foreach(document README.md NEWS.md)
    execute_process(COMMAND ${CPACK_ZYMBLES_GZIP} -9n ${docdir}/${document} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "gzip failed on ${document}")
    endif()
  endforeach()
endif()

# The RPM's zsh completion where Fedora's and openSUSE's zsh read it, site-functions, also
# when configuring on Debian for /usr chose vendor-completions.
if(CPACK_GENERATOR STREQUAL "RPM")
  zymbles_move_zsh_completion(vendor-completions site-functions)
endif()

# Every file's time SOURCE_DATE_EPOCH (package_config.cmake sets it), as CPack's DEB makes them
# in its archives and rpmbuild does not.
execute_process(COMMAND find ${CPACK_TEMPORARY_INSTALL_DIRECTORY} -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "touch failed in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
# Folders and programs rwxr-xr-x, other files rw-r--r--, whatever the umask of the build was.
execute_process(COMMAND chmod -R u=rwX,go=rX ${CPACK_TEMPORARY_INSTALL_DIRECTORY} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "chmod failed in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
