# The manual pages, installed gzip-compressed (gzip -9n, as Debian wants them) where gzip is found.
find_program(ZYMBLES_GZIP gzip)
if(ZYMBLES_GZIP)
  set(compressByDefault ON)
else()
  set(compressByDefault OFF)
endif()
option(ZYMBLES_COMPRESS_MAN_PAGES "Install the manual pages compressed with gzip" ${compressByDefault})

# zymbles_install_man_page(man/page.N N): installs the page into man<N>.
function(zymbles_install_man_page page section)
  get_filename_component(name ${page} NAME)
  if(ZYMBLES_COMPRESS_MAN_PAGES)
    if(NOT ZYMBLES_GZIP)
      message(FATAL_ERROR "ZYMBLES_COMPRESS_MAN_PAGES needs gzip")
    endif()
    set(compressed ${CMAKE_BINARY_DIR}/man/${name}.gz)
    add_custom_command(
      OUTPUT ${compressed}
      COMMAND ${CMAKE_COMMAND} -DGZIP=${ZYMBLES_GZIP} -DINPUT=${PROJECT_SOURCE_DIR}/${page} -DOUTPUT=${compressed}
              -P ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake
      DEPENDS ${PROJECT_SOURCE_DIR}/${page} ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake
      VERBATIM)
    string(MAKE_C_IDENTIFIER "man_${name}" target)
    add_custom_target(${target} ALL DEPENDS ${compressed})
    install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  else()
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  endif()
endfunction()
