# The release's date, derived and never written by hand: SOURCE_DATE_EPOCH when the packager
# sets it, else the date of the last commit of a git checkout, else the date the source release
# carries (cmake/release_epoch.cmake, which package_staging.cmake writes into it). Sets
# ZYMBLES_RELEASE_EPOCH, the Debian changelog's ZYMBLES_RELEASE_DATE and the manual pages'
# ZYMBLES_MAN_DATE.
set(ZYMBLES_RELEASE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(NOT ZYMBLES_RELEASE_EPOCH MATCHES "^[0-9]+$")
  set(ZYMBLES_RELEASE_EPOCH "")
  find_package(Git QUIET)
  if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE ZYMBLES_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE gitStatus ERROR_QUIET)
    if(NOT gitStatus EQUAL 0 OR NOT ZYMBLES_RELEASE_EPOCH MATCHES "^[0-9]+$")
      set(ZYMBLES_RELEASE_EPOCH "")
    endif()
  endif()
endif()
if(ZYMBLES_RELEASE_EPOCH STREQUAL "" AND EXISTS ${PROJECT_SOURCE_DIR}/cmake/release_epoch.cmake)
  include(${PROJECT_SOURCE_DIR}/cmake/release_epoch.cmake)
endif()
if(NOT ZYMBLES_RELEASE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "No release date: set SOURCE_DATE_EPOCH, build from a git checkout or from the source release")
endif()

# string(TIMESTAMP) reads the time from SOURCE_DATE_EPOCH: lend it the release's, and put
# back what was there, unset when it was unset (clang takes an empty one for a bad date).
set(savedEpochDefined OFF)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(savedEpochDefined ON)
endif()
set(savedEpoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${ZYMBLES_RELEASE_EPOCH})
string(TIMESTAMP ZYMBLES_RELEASE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP manMonth "%B" UTC)
string(TIMESTAMP manDay "%d" UTC)
string(TIMESTAMP manYear "%Y" UTC)
if(savedEpochDefined)
  set(ENV{SOURCE_DATE_EPOCH} "${savedEpoch}")
else()
  unset(ENV{SOURCE_DATE_EPOCH})
endif()
math(EXPR manDay "${manDay} + 0")
set(ZYMBLES_MAN_DATE "${manMonth} ${manDay}, ${manYear}")
