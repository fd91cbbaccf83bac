# How the program installs the Linux way, for `cmake --install` and for the Debian package
# that CPack makes from the same rules (cmake/Package.cmake):
#
#   bin/VornaDemo, bin/vorna-render
#   share/vornademo/audio/                 the sample set (cmake/SampleSet.cmake), which the
#                                          programs find at ../share/vornademo/audio
#   share/vornademo/demo-performance.mid   the demo that the window plays, found likewise
#   share/applications/<id>.desktop        the desktop entry
#   share/metainfo/<id>.metainfo.xml       the software centre's description
#   share/icons/hicolor/<n>x<n>/apps/      the icon, drawn at each size by MakeArtwork
#   share/man/man1/                        VornaDemo.1 and vorna-render.1, compressed
#   share/doc/vornademo/                   README, LICENSE, the sound credits, the package's
#                                          copyright and changelog
#
# The programs find their sample set relative to their own folder, so the data folder must
# stay share/ beside bin/ (GNUInstallDirs' default).

set(VORNA_APP_ID "org.vornademo.VornaDemo")
set(VORNA_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/vornademo")
set(VORNA_ICON_SIZES 16 24 32 48 64 128 256)

install(TARGETS VornaDemo vorna-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES "${PROJECT_SOURCE_DIR}/resources/linux/${VORNA_APP_ID}.desktop"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${PROJECT_SOURCE_DIR}/resources/linux/${VORNA_APP_ID}.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon at every size, drawn at build time (sanitizer builds run the drawing program too:
# what it leaks at exit is not the program's concern).
set(_icons "${PROJECT_BINARY_DIR}/icons/hicolor")
set(_icon_files)

foreach(size IN LISTS VORNA_ICON_SIZES)
    list(APPEND _icon_files "${_icons}/${size}x${size}/apps/${VORNA_APP_ID}.png")
endforeach()

add_custom_command(OUTPUT ${_icon_files}
    COMMAND "${CMAKE_COMMAND}" -E env ASAN_OPTIONS=detect_leaks=0 TSAN_OPTIONS=report_bugs=0
            "$<TARGET_FILE:MakeArtwork>" --icons "${_icons}" "${VORNA_APP_ID}" ${VORNA_ICON_SIZES}
    DEPENDS MakeArtwork
    COMMENT "Drawing the application icon at ${VORNA_ICON_SIZES} pixels"
    VERBATIM)
add_custom_target(VornaIcons ALL DEPENDS ${_icon_files})
install(DIRECTORY "${_icons}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Manual pages, compressed as Debian installs them (-n: no name or time stamp inside).
set(_man_pages)

foreach(page VornaDemo.1 vorna-render.1)
    set(_compressed "${PROJECT_BINARY_DIR}/man/${page}.gz")
    add_custom_command(OUTPUT "${_compressed}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${PROJECT_BINARY_DIR}/man"
        COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" sh "${PROJECT_SOURCE_DIR}/resources/man/${page}" "${_compressed}"
        DEPENDS "${PROJECT_SOURCE_DIR}/resources/man/${page}"
        VERBATIM)
    list(APPEND _man_pages "${_compressed}")
endforeach()

add_custom_target(VornaManPages ALL DEPENDS ${_man_pages})
install(FILES ${_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The documents: the sound credits are the sample set's own notice.
set(_changelog "${PROJECT_BINARY_DIR}/doc/changelog.gz")
add_custom_command(OUTPUT "${_changelog}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${PROJECT_BINARY_DIR}/doc"
    COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" sh "${PROJECT_SOURCE_DIR}/resources/debian/changelog" "${_changelog}"
    DEPENDS "${PROJECT_SOURCE_DIR}/resources/debian/changelog"
    VERBATIM)
add_custom_target(VornaChangelog ALL DEPENDS "${_changelog}")

get_target_property(_sample_set VornaDemo_sample_set VORNA_SAMPLE_SET_FOLDER)
install(FILES
        "${PROJECT_SOURCE_DIR}/README.md"
        "${PROJECT_SOURCE_DIR}/LICENSE"
        "${PROJECT_SOURCE_DIR}/resources/debian/copyright"
        "${_changelog}"
        DESTINATION ${VORNA_DOC_DIR})
install(FILES "${_sample_set}/CREDITS.txt" DESTINATION ${VORNA_DOC_DIR} RENAME SOUND-CREDITS.txt)

# The demo that the window plays, beside the sample set.
install(FILES "${PROJECT_SOURCE_DIR}/examples/demo-performance.mid" DESTINATION ${CMAKE_INSTALL_DATADIR}/vornademo)
