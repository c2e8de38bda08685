# The manual pages, installed gzip-compressed (gzip -9n, as Debian wants them) where gzip is found.
find_program(ZYMBLES_GZIP gzip)
if(ZYMBLES_GZIP)
  set(compressByDefault ON)
else()
  set(compressByDefault OFF)
endif()
option(ZYMBLES_COMPRESS_MAN_PAGES "Install the manual pages compressed with gzip" ${compressByDefault})

# The programs' pages go in section 1, or in section 6 with the games when the programs are
# installed as games (CMAKE_INSTALL_BINDIR=games).
get_filename_component(binFolder "${CMAKE_INSTALL_BINDIR}" NAME)
if(binFolder STREQUAL "games")
  set(ZYMBLES_PROGRAM_MAN_SECTION 6)
else()
  set(ZYMBLES_PROGRAM_MAN_SECTION 1)
endif()

# zymbles_install_man_page(man/page.N): installs the page into its section's folder, dated
# the release's day (ZYMBLES_MAN_DATE, cmake/release_date.cmake) in place of the .Dd line of
# the source and with the project's version as its .Os; a program's page, and every reference
# to one, in ZYMBLES_PROGRAM_MAN_SECTION. The programs depend on the page, so that any build
# of them makes what cmake --install copies.
function(zymbles_install_man_page page)
  get_filename_component(sourceName ${page} NAME)
  string(REGEX MATCH "^(.*)\\.([0-9])$" matched "${sourceName}")
  set(stem ${CMAKE_MATCH_1})
  set(section ${CMAKE_MATCH_2})
  if(section STREQUAL "1")
    set(section ${ZYMBLES_PROGRAM_MAN_SECTION})
  endif()
  set(name ${stem}.${section})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${page})
  file(READ ${PROJECT_SOURCE_DIR}/${page} text)
  string(REGEX REPLACE "^\\.Dd [^\n]*" ".Dd ${ZYMBLES_MAN_DATE}" text "${text}")
  string(REGEX REPLACE "\n\\.Os[^\n]*" "\n.Os ${PROJECT_NAME} ${PROJECT_VERSION}" text "${text}")
  foreach(program zymbles zymbledat)
    string(REGEX REPLACE "\n\\.Xr ${program} 1" "\n.Xr ${program} ${ZYMBLES_PROGRAM_MAN_SECTION}" text "${text}")
  endforeach()
  string(REGEX REPLACE "\n\\.Dt ([^ \n]+) 1\n" "\n.Dt \\1 ${ZYMBLES_PROGRAM_MAN_SECTION}\n" text "${text}")
  set(dated ${CMAKE_BINARY_DIR}/man/dated/${name})
  # Rewritten only when it changes, so an unchanged page is not compressed again.
  file(CONFIGURE OUTPUT ${dated} CONTENT "@text@" @ONLY)
  string(MAKE_C_IDENTIFIER "man_${name}" target)
  if(ZYMBLES_COMPRESS_MAN_PAGES)
    if(NOT ZYMBLES_GZIP)
      message(FATAL_ERROR "ZYMBLES_COMPRESS_MAN_PAGES needs gzip")
    endif()
    set(compressed ${CMAKE_BINARY_DIR}/man/${name}.gz)
    add_custom_command(
      OUTPUT ${compressed}
      COMMAND ${CMAKE_COMMAND} -DGZIP=${ZYMBLES_GZIP} -DINPUT=${dated} -DOUTPUT=${compressed}
              -P ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake
      DEPENDS ${dated} ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake
      VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${compressed})
    add_dependencies(zymbles ${target})
    add_dependencies(zymbledat ${target})
    install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  else()
    install(FILES ${dated} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  endif()
endfunction()
