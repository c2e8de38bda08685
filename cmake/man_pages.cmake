# The manual pages, installed gzip-compressed (gzip -9n, as Debian wants them) where gzip is found.
find_program(ZYMBLES_GZIP gzip)
if(ZYMBLES_GZIP)
  set(compressByDefault ON)
else()
  set(compressByDefault OFF)
endif()
option(ZYMBLES_COMPRESS_MAN_PAGES "Install the manual pages compressed with gzip" ${compressByDefault})

# zymbles_install_man_page(man/page.N N): installs the page into man<N>, dated the release's
# day (ZYMBLES_MAN_DATE, cmake/release_date.cmake) in place of the .Dd line of the source.
function(zymbles_install_man_page page section)
  get_filename_component(name ${page} NAME)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${page})
  file(READ ${PROJECT_SOURCE_DIR}/${page} text)
  string(REGEX REPLACE "^\\.Dd [^\n]*" ".Dd ${ZYMBLES_MAN_DATE}" text "${text}")
  set(dated ${CMAKE_BINARY_DIR}/man/dated/${name})
  # Rewritten only when it changes, so an unchanged page is not compressed again.
  file(CONFIGURE OUTPUT ${dated} CONTENT "@text@" @ONLY)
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
    string(MAKE_C_IDENTIFIER "man_${name}" target)
    add_custom_target(${target} ALL DEPENDS ${compressed})
    install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  else()
    install(FILES ${dated} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  endif()
endfunction()
