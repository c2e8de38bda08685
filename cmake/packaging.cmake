# Packages made by CPack from the install rules: cpack -G DEB (Debian) and cpack -G TGZ.
set(ZYMBLES_PACKAGE_MAINTAINER "The zymbles authors <zymbles@example.org>"
    CACHE STRING "The package's maintainer, as Name <address>")
# The release's date, in the form Debian's changelog wants: ZYMBLES_RELEASE_DATE (cmake/release_date.cmake).

set(CPACK_PACKAGE_NAME zymbles)
set(CPACK_PACKAGE_VENDOR "the zymbles authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "next entry of a small catalogue in every new terminal")
set(CPACK_PACKAGE_DESCRIPTION
    "zymbles shows one entry of a small catalogue each time it runs and moves on
to the next one for the following run: in order, in reverse order, or at
random. Run from a shell start-up file, it greets every new terminal with the
next entry. A full-screen menu picks the method and the current entry.
.
zymbledat makes a catalogue from a plain UTF-8 text file of one entry a line,
lists it back, shows and changes its saved position, and checks it for
damage. Bash and zsh completions for zymbledat and an example catalogue are
included.")
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZYMBLES_PACKAGE_MAINTAINER})
# Section games when the programs go where Debian puts games (CMAKE_INSTALL_BINDIR=games).
if(CMAKE_INSTALL_BINDIR STREQUAL "games")
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
else()
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
endif()
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")

# A version without a Debian revision makes a native package, whose changelog is
# usr/share/doc/zymbles/changelog.gz in Debian's form. It and the lintian overrides go
# into the Debian package only, added to CPack's staging folder before the package is made
# (CPack hands that script only the variables whose names begin with CPACK_).
if(ZYMBLES_GZIP)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.Debian.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
  execute_process(COMMAND ${CMAKE_COMMAND} -DGZIP=${ZYMBLES_GZIP} -DINPUT=${CMAKE_BINARY_DIR}/packaging/changelog
                          -DOUTPUT=${CMAKE_BINARY_DIR}/packaging/changelog.gz -P ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake)
  set(CPACK_ZYMBLES_DEBIAN_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
  set(CPACK_ZYMBLES_SOURCE_DIR ${PROJECT_SOURCE_DIR})
  set(CPACK_ZYMBLES_DOCDIR ${CMAKE_INSTALL_DOCDIR})
  set(CPACK_ZYMBLES_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(CPACK_ZYMBLES_STRIP ${CMAKE_STRIP})
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian_package_files.cmake)
endif()

set(CPACK_GENERATOR TGZ)
include(CPack)
