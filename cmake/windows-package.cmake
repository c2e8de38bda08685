# The Windows package: `cpack -G ZIP` in a Windows build folder gives both programs, the README,
# the LICENSE, the example catalogue source and INSTALL-Windows.txt (with Windows' line ends).
configure_file(${PROJECT_SOURCE_DIR}/packaging/INSTALL-Windows.txt.in ${CMAKE_BINARY_DIR}/INSTALL-Windows.txt
               @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/INSTALL-Windows.txt
        DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/examples/zymbles.txt DESTINATION examples)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME zymbles)
set(CPACK_PACKAGE_VENDOR zymbles)
set(CPACK_PACKAGE_FILE_NAME zymbles-${PROJECT_VERSION}-windows-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# Without the debugging information, which is most of a RelWithDebInfo program.
set(CPACK_STRIP_FILES ON)
include(CPack)
