# The conventions of a desktop program: version and licence, man pages, the
# .desktop entry with its icon (drawn at build time from the interface
# files), AppStream metadata, a Debian package of everything installed
# (`cmake --build BUILD --target package`) and a source tarball
# (`--target package_source`).

set(QZX_VERSION "3.1.0")
set(QZX_NOTICE "Copyright (c) 2026 the QZX developers. MIT licence: see the file LICENSE.")
foreach(program qzx-image qzx-replay qzxini qzx_record)
  target_compile_definitions(${program} PRIVATE QZX_VERSION="${QZX_VERSION}"
                                                QZX_NOTICE="${QZX_NOTICE}")
endforeach()

# The release's date comes from the top entry of packaging/changelog, which
# must name this version.
file(STRINGS "${CMAKE_SOURCE_DIR}/packaging/changelog" qzx_changelog)
list(GET qzx_changelog 0 qzx_top_entry)
if(NOT qzx_top_entry MATCHES "^qzx \\(${QZX_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: the top entry is not version ${QZX_VERSION}")
endif()
list(FILTER qzx_changelog INCLUDE REGEX "^ -- ")
list(GET qzx_changelog 0 qzx_signoff)
if(NOT qzx_signoff MATCHES ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "packaging/changelog: no date in the top entry")
endif()
set(qzx_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND qzx_months "${CMAKE_MATCH_2}" qzx_month)
math(EXPR qzx_month "${qzx_month} + 1")
set(qzx_date "${CMAKE_MATCH_3}")
foreach(part "${qzx_month}" "${CMAKE_MATCH_1}")
  string(LENGTH "${part}" digits)
  if(digits EQUAL 1)
    set(part "0${part}")
  endif()
  string(APPEND qzx_date "-${part}")
endforeach()
set(QZX_RELEASE_DATE "${qzx_date}")

# Compressed files the way Debian wants them: gzip -9 without a time stamp.
# qzx_gzip(OUT_LIST SOURCE...) adds build/gz/NAME.gz for each and lists them.
find_program(QZX_GZIP gzip REQUIRED)
function(qzx_gzip out)
  set(made)
  foreach(source ${ARGN})
    get_filename_component(name "${source}" NAME)
    set(gz "${CMAKE_BINARY_DIR}/gz/${name}.gz")
    add_custom_command(
      OUTPUT "${gz}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/gz"
      COMMAND ${QZX_GZIP} -9 -n -c "${source}" > "${gz}"
      DEPENDS "${source}"
      VERBATIM)
    list(APPEND made "${gz}")
  endforeach()
  set(${out} ${made} PARENT_SCOPE)
endfunction()

# Man pages: every docs/man/*.1, compressed.
file(GLOB qzx_man_pages CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/docs/man/*.1")
qzx_gzip(qzx_man_gz ${qzx_man_pages})
install(FILES ${qzx_man_gz} DESTINATION share/man/man1)

# The licence and the history, where Debian looks for them.
qzx_gzip(qzx_changelog_gz "${CMAKE_SOURCE_DIR}/packaging/changelog")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/copyright" ${qzx_changelog_gz}
        DESTINATION share/doc/qzx)
add_custom_target(compressed_docs ALL DEPENDS ${qzx_man_gz} ${qzx_changelog_gz})

install(TARGETS qzx-replay RUNTIME DESTINATION bin)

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

# AppStream metadata for software centres. The screenshots are docs/*.png as
# published under QZX_HOMEPAGE; the component id is that domain reversed.
set(QZX_HOMEPAGE "https://qzx.invalid" CACHE STRING
    "Where the project's pages and docs/ are published (the metadata's screenshots)")
set(QZX_APPSTREAM_ID "invalid.qzx.qzx")
set(QZX_METAINFO "${CMAKE_BINARY_DIR}/${QZX_APPSTREAM_ID}.metainfo.xml")
configure_file("${CMAKE_SOURCE_DIR}/packaging/qzx.metainfo.xml.in" "${QZX_METAINFO}" @ONLY)
install(FILES "${QZX_METAINFO}" DESTINATION share/metainfo)

# The Debian package. It is staged with DESTDIR under the final prefix /usr,
# so that the installed qzx is pointed at /usr/share/qzx; its dependencies
# come from the binaries (dpkg-shlibdeps). CPack strips the installed
# programs; qzx is already stripped (cmake/interface_files.cmake), since
# qzxini checks its exact length.
if(QZX_CONVERT_LINKED_STATICALLY)
  message(WARNING "QZX_STATIC_CONVERT: the Debian package would embed libpng, giflib and zlib")
endif()
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "qzx")
set(CPACK_PACKAGE_VERSION "${QZX_VERSION}")
set(CPACK_PACKAGE_CONTACT "QZX developers <qzx@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven editor for 256-colour VGA bitmaps")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "QZX edits font glyphs, sprite frames and 320x200 sheets with their palette,\n\
magnified in a cell, as the DOS program it was designed as, on a small\n\
emulated PC of its own. Everything is done with the keyboard.\n\
.\n\
The package holds the editor qzx (in a window), qzx-replay (headless\n\
scripted runs in virtual time), qzxini (sets the editor's font directory)\n\
and qzx-convert (sheets to and from PNG, GIF, PCX and palette files).")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "graphics")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")

# The source tarball: the tracked tree without build directories.
set(CPACK_SOURCE_GENERATOR "TGZ")
set(CPACK_SOURCE_PACKAGE_FILE_NAME "qzx-${QZX_VERSION}")
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/\\\\.git$" "/build/" "/build-[^/]*/" "\\\\.swp$"
    "/__pycache__/")
include(CPack)
