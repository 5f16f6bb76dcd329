# Generated interface files, the installer and the font-directory wiring.
#
#   mkfont          -> ${QZX_FONT_DIR}/QZX31.FNT, QZX31TIT.FNT
#   qzx-image (linked as qzx-linked, then stripped into qzx-image)
#                   -> find_field -> qzxini_constants.h -> qzxini
#   qzx-image, qzxini, fonts, dos_short_path -> ${CMAKE_BINARY_DIR}/qzx
#
# qzx-image is only ever read; the patched editor is the copy `qzx`. The
# editor is stripped before it is measured, because qzxini checks its exact
# length: the installed and packaged qzx are that stripped file. Its debug
# information stays beside it in qzx-image.debug (named by a debug link, so
# debuggers and the sanitizers' reports still find it in the build).

# The tools read and write their pictures through the format library.
add_library(qzx_tool_files STATIC tools/tool_files.cpp)
target_include_directories(qzx_tool_files PUBLIC ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(qzx_tool_files PUBLIC qzx_formats)

add_executable(mkfont tools/mkfont.cpp tools/mkfont_sheet.cpp tools/mkfont_title.cpp
                      tools/mkfont_glyphs.cpp)
target_link_libraries(mkfont PRIVATE qzx_tool_files qzx_platform)

set(QZX_FONT_FILES "${QZX_FONT_DIR}/QZX31.FNT" "${QZX_FONT_DIR}/QZX31TIT.FNT")
add_custom_command(
  OUTPUT ${QZX_FONT_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory "${QZX_FONT_DIR}"
  COMMAND mkfont sheet "${QZX_FONT_DIR}/QZX31.FNT"
  COMMAND mkfont title "${QZX_FONT_DIR}/QZX31TIT.FNT"
  DEPENDS mkfont
  COMMENT "Generating the interface files"
  VERBATIM)
add_custom_target(interface_files ALL DEPENDS ${QZX_FONT_FILES})

# A viewer for page image files (fnt_png FILE.FNT OUT.png [demo]); not built
# by default.
add_executable(fnt_png EXCLUDE_FROM_ALL tools/fnt_png.cpp)
target_link_libraries(fnt_png PRIVATE qzx_tool_files)

# The stripped editor, remade whenever qzx-image is linked.
set(QZX_IMAGE "${CMAKE_BINARY_DIR}/qzx-image")
set_target_properties(qzx-image PROPERTIES OUTPUT_NAME qzx-linked)
add_custom_command(
  TARGET qzx-image POST_BUILD
  COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:qzx-image> qzx-image.debug
  COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note
          -o qzx-image $<TARGET_FILE:qzx-image>
  COMMAND ${CMAKE_OBJCOPY} --add-gnu-debuglink=qzx-image.debug qzx-image
  WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
  COMMENT "Stripping the editor into qzx-image"
  VERBATIM)

# The installer's build constants, measured from the stripped editor.
add_executable(find_field tools/find_field.cpp)
set(QZXINI_CONSTANTS "${CMAKE_BINARY_DIR}/generated/installer/qzxini_constants.h")
add_custom_command(
  OUTPUT "${QZXINI_CONSTANTS}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/generated/installer"
  COMMAND find_field "${QZX_IMAGE}" "${QZXINI_CONSTANTS}"
  DEPENDS find_field qzx-image
  COMMENT "Measuring font_dir in the stripped editor"
  VERBATIM)

qzx_source_paths(qzxini_src ${CMAKE_SOURCE_DIR} installer)
add_executable(qzxini ${qzxini_src} "${QZXINI_CONSTANTS}")
target_include_directories(qzxini PRIVATE "${CMAKE_BINARY_DIR}/generated/installer"
                                          "${CMAKE_SOURCE_DIR}/src")

# The short DOS form of a host path, for the editor's font_dir (no blanks,
# 8.3 names), from dos_short_path.
set(QZX_SHORT_PATH_TOOL $<TARGET_FILE:dos_short_path>)

# The built editor: a copy of qzx-image pointed at this build's fonts.
set(QZX_PATCH_SCRIPT "${CMAKE_SOURCE_DIR}/tools/patch_font_dir.cmake")
add_custom_command(
  OUTPUT "${CMAKE_BINARY_DIR}/qzx"
  COMMAND ${CMAKE_COMMAND} "-DIMAGE=${QZX_IMAGE}" "-DQZXINI=$<TARGET_FILE:qzxini>"
          "-DSHORT_PATH=${QZX_SHORT_PATH_TOOL}" "-DFONT_DIR=${QZX_FONT_DIR}"
          "-DEDITOR=${CMAKE_BINARY_DIR}/qzx" -P "${QZX_PATCH_SCRIPT}"
  DEPENDS qzx-image qzxini dos_short_path ${QZX_FONT_FILES} "${QZX_PATCH_SCRIPT}"
  COMMENT "Making qzx with font_dir at ${QZX_FONT_DIR}"
  VERBATIM)
add_custom_target(qzx_patched ALL DEPENDS "${CMAKE_BINARY_DIR}/qzx")
add_dependencies(qzx_patched interface_files qzxini)

# Installed: qzx and qzxini in bin, the fonts in share/qzx; then the installed
# qzx is pointed at the installed fonts by the installed qzxini.
install(PROGRAMS "${CMAKE_BINARY_DIR}/qzx" DESTINATION bin)
install(TARGETS qzxini RUNTIME DESTINATION bin)
install(FILES ${QZX_FONT_FILES} DESTINATION share/qzx)
# With DESTDIR (a package's staging) the fonts' final directory may not exist
# yet on this machine: its short DOS form is still known when every component
# fits 8.3 (as /usr/share/qzx does); otherwise the patch is left to a run of
# qzxini after unpacking.
install(CODE "
  set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
  get_filename_component(prefix \"\${prefix}\" ABSOLUTE)
  set(fonts \"\${prefix}/share/qzx\")
  execute_process(COMMAND \"${QZX_SHORT_PATH_TOOL}\" \"\${fonts}\" RESULT_VARIABLE known
                  OUTPUT_QUIET ERROR_QUIET)
  if(NOT \"\$ENV{DESTDIR}\" STREQUAL \"\" AND NOT known EQUAL 0)
    message(WARNING \"\${fonts} does not exist yet: after unpacking, run qzxini in \"
                    \"\${prefix}/bin with the short DOS form of \${fonts}\")
  else()
    execute_process(COMMAND \"${CMAKE_COMMAND}\" \"-DQZXINI=\$ENV{DESTDIR}\${prefix}/bin/qzxini\"
                            \"-DSHORT_PATH=${QZX_SHORT_PATH_TOOL}\" \"-DFONT_DIR=\${fonts}\"
                            \"-DEDITOR=\$ENV{DESTDIR}\${prefix}/bin/qzx\" -P \"${QZX_PATCH_SCRIPT}\"
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR \"Pointing the installed qzx at \${fonts} failed\")
    endif()
  endif()
")
