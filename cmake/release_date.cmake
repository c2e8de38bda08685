# The release's date, derived and never written by hand: SOURCE_DATE_EPOCH when the packager
# sets it, else the date of the last commit of a git checkout, else the date of the newest
# release in NEWS.md (a source tarball without git). Sets ZYMBLES_RELEASE_EPOCH, the Debian
# changelog's ZYMBLES_RELEASE_DATE and the manual pages' ZYMBLES_MAN_DATE.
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
if(ZYMBLES_RELEASE_EPOCH STREQUAL "")
  file(STRINGS ${PROJECT_SOURCE_DIR}/NEWS.md newsRelease REGEX "^## [0-9.]+ \\([0-9]+-[0-9]+-[0-9]+\\)" LIMIT_COUNT 1)
  if(NOT newsRelease MATCHES "\\(([0-9]+-[0-9]+-[0-9]+)\\)")
    message(FATAL_ERROR "No release date: set SOURCE_DATE_EPOCH, build from git, or date the release in NEWS.md")
  endif()
  # Noon UTC of that day, as seconds since 1970 (string(TIMESTAMP) counts from the epoch variable).
  string(REGEX MATCHALL "[0-9]+" day "${CMAKE_MATCH_1}")
  list(GET day 0 year)
  list(GET day 1 month)
  list(GET day 2 dayOfMonth)
  math(EXPR month "${month} + 0")
  math(EXPR dayOfMonth "${dayOfMonth} + 0")
  # Days since 1970-01-01 (the days_from_civil reckoning of the proleptic Gregorian calendar).
  if(month LESS_EQUAL 2)
    math(EXPR y "${year} - 1")
    math(EXPR m "${month} + 9")
  else()
    set(y ${year})
    math(EXPR m "${month} - 3")
  endif()
  math(EXPR era "${y} / 400")
  math(EXPR yoe "${y} - ${era} * 400")
  math(EXPR doy "(153 * ${m} + 2) / 5 + ${dayOfMonth} - 1")
  math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
  math(EXPR ZYMBLES_RELEASE_EPOCH "(${era} * 146097 + ${doe} - 719468) * 86400 + 43200")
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
