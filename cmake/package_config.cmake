# CPack's project configuration, read by cpack for each generator. Every package's time stamps
# are SOURCE_DATE_EPOCH: the packager's when set, else the date of the last commit, else (a
# source release, no git) the release's date. CPack's DEB and rpmbuild both read it.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch ${CPACK_ZYMBLES_RELEASE_EPOCH})
  find_program(git git)
  if(git AND EXISTS ${CPACK_ZYMBLES_SOURCE_DIR}/.git)
    execute_process(COMMAND ${git} -C ${CPACK_ZYMBLES_SOURCE_DIR} log -1 --format=%ct
                    OUTPUT_VARIABLE commitEpoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
    if(status EQUAL 0 AND commitEpoch MATCHES "^[0-9]+$")
      set(epoch ${commitEpoch})
    endif()
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
