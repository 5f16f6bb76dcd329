# Points an editor executable at a font directory by running qzxini in the
# editor's directory with the short DOS form of that font directory.
#
#   cmake -DEDITOR=DIR/qzx -DQZXINI=PATH -DFONT_DIR=HOST_DIR
#         -DSHORT_PATH=dos_short_path [-DIMAGE=PATH] -P patch_font_dir.cmake
#
# With IMAGE, EDITOR is first made a fresh copy of it; a failed patch then
# removes that copy, so no unpatched editor is left behind.

get_filename_component(editor_dir "${EDITOR}" DIRECTORY)

execute_process(COMMAND "${SHORT_PATH}" "${FONT_DIR}" OUTPUT_VARIABLE short
                RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0 OR short STREQUAL "")
  message(FATAL_ERROR "No short DOS path for ${FONT_DIR}")
endif()

if(IMAGE)
  file(COPY_FILE "${IMAGE}" "${EDITOR}")
endif()
execute_process(COMMAND "${QZXINI}" "${short}" WORKING_DIRECTORY "${editor_dir}"
                OUTPUT_VARIABLE out RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT out MATCHES "Change Complete")
  if(IMAGE)
    file(REMOVE "${EDITOR}")
  endif()
  message(FATAL_ERROR "qzxini could not set the font directory of ${EDITOR} to ${short}:\n${out}")
endif()
message(STATUS "${EDITOR}: font directory ${short}")
