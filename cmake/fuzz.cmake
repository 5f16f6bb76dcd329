# libFuzzer targets of the file readers, for tests/fuzz/run.sh (which builds
# with clang and the sanitizers): the editor's readers over the editor, those
# of qzx-convert over its format library.
option(QZX_FUZZ "Build the fuzz targets (clang's libFuzzer)" OFF)
if(QZX_FUZZ)
  foreach(target read_pcx read_page_file read_png read_palette read_sheet read_font
                 read_lbm read_aseprite read_tile_map read_recovery_copy)
    add_executable(${target}_fuzz ${CMAKE_SOURCE_DIR}/tests/fuzz/${target}_fuzz.cpp)
    target_link_options(${target}_fuzz PRIVATE -fsanitize=fuzzer)
  endforeach()
  foreach(target read_pcx read_page_file)
    target_link_libraries(${target}_fuzz PRIVATE qzx_shell)
  endforeach()
  foreach(target read_png read_palette read_sheet read_font read_lbm read_aseprite
                 read_tile_map)
    target_link_libraries(${target}_fuzz PRIVATE qzx_formats)
  endforeach()
  target_link_libraries(read_recovery_copy_fuzz PRIVATE qzx_recovery)
endif()
