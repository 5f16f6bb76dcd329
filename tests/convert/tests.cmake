# qzx-convert as a whole program: the round-trip table (with the editor's own
# PCX from qzx-replay), independent readers and writers (Pillow, ImageMagick,
# the system C compilers) and every refusal.
foreach(part roundtrip oracles c_output refusals hostile fonts palettes nasm tiles tiles_in watch lbm aseprite)
  add_test(NAME convert_${part}
           COMMAND bash "${CMAKE_SOURCE_DIR}/tests/e2e/run.sh" ../convert/check.py ${part}
                   "${CMAKE_BINARY_DIR}/qzx-convert" "${CMAKE_BINARY_DIR}/qzx-replay")
  set_tests_properties(convert_${part} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endforeach()
