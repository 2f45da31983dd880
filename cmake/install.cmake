# What `cmake --install` puts where (GNU folders under the prefix), and the Debian package
# that `cpack -G DEB` makes of the same files for the /usr prefix.

set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/tarvane)

install(TARGETS tarvane tarvane-export tarvane-report tarvane-sensor-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/Images DESTINATION ${CMAKE_INSTALL_DATADIR}/tarvane
  FILES_MATCHING PATTERN "*.bmp")
install(FILES ${CMAKE_SOURCE_DIR}/desktop/tarvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(side 48 256)
  install(FILES ${CMAKE_SOURCE_DIR}/desktop/tarvane-${side}.png RENAME tarvane.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps)
endforeach()

# The manual pages are made by help2man from each program's --help and --version, so they
# always say what the program does, with the sections of man/<program>.h2m added. They and the
# changelog are installed compressed, without a time stamp, as Debian wants them. A tree built
# only to run the program (TARVANE_TESTS off, as scripts/start.sh builds) may have no help2man.
if(TARVANE_TESTS)
  find_program(HELP2MAN help2man REQUIRED)
else()
  find_program(HELP2MAN help2man)
endif()
function(tarvane_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9 -n -c ${source} > ${output}
    DEPENDS ${source} VERBATIM)
endfunction()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)
set(compressed)
set(pages)
if(HELP2MAN)
  set(pages tarvane tarvane-export tarvane-report tarvane-sensor-sim)
endif()
foreach(page ${pages})
  set(include_file ${CMAKE_SOURCE_DIR}/man/${page}.h2m)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.1
    COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${HELP2MAN} -DPROGRAM=$<TARGET_FILE:${page}> -DINCLUDE=${include_file}
            -DOUTPUT=${CMAKE_BINARY_DIR}/man/${page}.1 -P ${CMAKE_SOURCE_DIR}/cmake/man_page.cmake
    DEPENDS ${page} ${include_file} ${CMAKE_SOURCE_DIR}/cmake/man_page.cmake VERBATIM)
  tarvane_gzip(${CMAKE_BINARY_DIR}/man/${page}.1 ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  list(APPEND compressed ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
tarvane_gzip(${CMAKE_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_target(compressed_docs ALL DEPENDS ${compressed} ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${doc_dir})

# The copyright file in Debian's machine-readable form, the licence text taken from LICENSE.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "\n+$" "" licence "${licence}")
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REGEX REPLACE "\n" "\n " licence "${licence}")
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" holder "${licence}")
set(copyright_holder "${CMAKE_MATCH_1}")
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${CMAKE_BINARY_DIR}/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/copyright DESTINATION ${doc_dir})

set(CPACK_PACKAGE_NAME tarvane)
set(CPACK_PACKAGE_VENDOR "The Tarvane developers")
set(CPACK_PACKAGE_CONTACT "The Tarvane developers <tarvane@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "records and models the movement of an arm from accelerometers")
set(CPACK_PACKAGE_DESCRIPTION "Tarvane reads a sensor unit with two three-axis accelerometers over a
serial line, models the arm they are worn on and poses a 3D figure while
strip charts show the readings. Recordings of the raw stream replay through
the same decoding, export as CSV or as a BVH animation for Blender and other
animation tools, and make session reports (PDF, SVG or PNG) with the arm's
joint angles and range of motion. A simulator of the sensor unit comes with
it. Licensed under the MIT licence.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The font is read at start-up, not linked: the program cannot start without it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "zenity | kdialog")
include(CPack)
