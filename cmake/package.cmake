# The conventions of a desktop program: version, man pages, the .desktop
# entry with its icon (drawn at build time from the interface files), and a
# Debian package of everything installed (`cmake --build BUILD --target
# package`).

set(QZX_VERSION "3.1.0")
foreach(program qzx-image qzx-replay qzxini)
  target_compile_definitions(${program} PRIVATE QZX_VERSION="${QZX_VERSION}")
endforeach()

# Man pages: every docs/man/*.1.
file(GLOB qzx_man_pages CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/docs/man/*.1")
install(FILES ${qzx_man_pages} DESTINATION share/man/man1)

# The icon in the usual sizes, from the glyph sheet.
add_executable(mkicon tools/mkicon.cpp)
target_link_libraries(mkicon PRIVATE qzx_tool_files)
set(qzx_icons)
foreach(size 16 22 24 32 48 64 128 256)
  set(icon "${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/qzx.png")
  add_custom_command(
    OUTPUT "${icon}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps"
    COMMAND mkicon "${QZX_FONT_DIR}/QZX31.FNT" ${size} "${icon}"
    DEPENDS mkicon ${QZX_FONT_FILES}
    VERBATIM)
  list(APPEND qzx_icons "${icon}")
  install(FILES "${icon}" DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(icons ALL DEPENDS ${qzx_icons})
install(FILES "${CMAKE_SOURCE_DIR}/desktop/qzx.desktop" DESTINATION share/applications)

# The Debian package. It is staged with DESTDIR under the final prefix /usr,
# so that the installed qzx is pointed at /usr/share/qzx; its dependencies
# come from the binaries (dpkg-shlibdeps).
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "qzx")
set(CPACK_PACKAGE_VERSION "${QZX_VERSION}")
set(CPACK_PACKAGE_CONTACT "QZX developers <qzx@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven editor for 256-colour VGA bitmaps")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "QZX edits font glyphs, sprite frames and 320x200 sheets with their palette, magnified \
in a cell, as the DOS program it was designed as, on a small emulated PC of its own.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "graphics")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES OFF)  # qzx's length is what qzxini checks: never strip it
include(CPack)
