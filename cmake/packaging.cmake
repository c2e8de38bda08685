# Packages made by CPack from the install rules: cpack -G DEB (Debian), -G RPM (Fedora, openSUSE),
# -G TGZ, and the source release, cpack --config CPackSourceConfig.cmake.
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
damage. Bash, zsh and fish completions for zymbledat and an example catalogue
are included.
.
The example is a source: each user makes a catalogue of their own from it,
one they may write, since the saved position lives in the catalogue:
zymbledat build /usr/share/zymbles/zymbles.txt -o ~/zymble.dat")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)

# Debian.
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

# RPM: the same description in RPM's form (paragraphs apart by an empty line), the licence by
# its SPDX name, and a file list that owns only the package's own folders.
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_SUMMARY "Next entry of a small catalogue in every new terminal")
string(REPLACE "\n.\n" "\n\n" CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP "Amusements/Games")
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_PACKAGE_AUTOREQPROV ON)
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    /usr/share/man /usr/share/man/man1 /usr/share/man/man5 /usr/share/man/man6 /usr/share/bash-completion
    /usr/share/bash-completion/completions /usr/share/zsh /usr/share/zsh/site-functions
    /usr/share/zsh/vendor-completions /usr/share/fish /usr/share/fish/vendor_completions.d
    /usr/share/licenses /usr/games)
# The licence as rpm's convention marks it, %license rather than %doc.
set(CPACK_RPM_USER_FILELIST "%license /usr/${CMAKE_INSTALL_DOCDIR}/copyright")
# The project's own changelog, from NEWS.md, in place of CPack's placeholder.
include(${PROJECT_SOURCE_DIR}/cmake/rpm_changelog.cmake)
zymbles_rpm_changelog(${CMAKE_BINARY_DIR}/packaging/rpm-changelog "${ZYMBLES_PACKAGE_MAINTAINER}" ${CPACK_RPM_PACKAGE_RELEASE})
set(CPACK_RPM_CHANGELOG_FILE ${CMAKE_BINARY_DIR}/packaging/rpm-changelog)
set(CPACK_RPM_DEFAULT_USER root)
set(CPACK_RPM_DEFAULT_GROUP root)
set(CPACK_RPM_DEFAULT_DIR_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Reproducible: the build host and time from SOURCE_DATE_EPOCH, file times clamped to it, and one
# payload compressor whose bytes do not depend on the machine's processors.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${ZYMBLES_PACKAGE_MAINTAINER}
%define _buildhost reproducible
%define _build_id_links none
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define source_date_epoch_from_changelog 0
%define _binary_payload w9.gzdio
%define debug_package %{nil}
%define __os_install_post %{nil}")

# The source release: what a build needs, without git's folder or any build folder.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME zymbles-${PROJECT_VERSION})
# (Escaped twice: CPack writes the patterns into CPackSourceConfig.cmake, which reads them back.)
string(REGEX REPLACE "([][+.*?^$()|\\\\])" "\\\\\\\\\\1" sourceDir "${PROJECT_SOURCE_DIR}")
set(CPACK_SOURCE_IGNORE_FILES
    "^${sourceDir}/\\\\.git(/|$)" "^${sourceDir}/build[^/]*(/|$)" "^${sourceDir}/Testing/"
    "/__pycache__/" "\\\\.pyc$" "~$" "/\\\\.#" "/#[^/]*#$" "\\\\.swp$" "/\\\\.cache/" "/\\\\.vscode/")

# Before each package is made (CPack hands that script only the variables whose names begin
# with CPACK_): package_staging.cmake, and package_finish.cmake after. The project configuration
# (package_config.cmake) sets SOURCE_DATE_EPOCH.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.Debian.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
if(ZYMBLES_GZIP)
  execute_process(COMMAND ${CMAKE_COMMAND} -DGZIP=${ZYMBLES_GZIP} -DINPUT=${CMAKE_BINARY_DIR}/packaging/changelog
                          -DOUTPUT=${CMAKE_BINARY_DIR}/packaging/changelog.gz -P ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake)
endif()
set(CPACK_ZYMBLES_DEBIAN_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
set(CPACK_ZYMBLES_GZIP ${ZYMBLES_GZIP})
set(CPACK_ZYMBLES_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_ZYMBLES_DOCDIR ${CMAKE_INSTALL_DOCDIR})
set(CPACK_ZYMBLES_BINDIR ${CMAKE_INSTALL_BINDIR})
set(CPACK_ZYMBLES_STRIP ${CMAKE_STRIP})
set(CPACK_ZYMBLES_RELEASE_EPOCH ${ZYMBLES_RELEASE_EPOCH})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_staging.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_finish.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package_config.cmake)
# The static release's tarball (the static preset).
include(${PROJECT_SOURCE_DIR}/cmake/static_package.cmake)

set(CPACK_GENERATOR TGZ)
include(CPack)
