# The typical piece of work end to end: headless runs of qzx-replay, and the
# same keys in the editor's window under a virtual X display.
add_test(NAME e2e_typical_work
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/run.sh" typical_work.py
                 "${CMAKE_BINARY_DIR}/qzx-replay")
set_tests_properties(e2e_typical_work PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)

add_test(NAME e2e_window_work
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/window.sh" "${CMAKE_BINARY_DIR}/qzx"
                 "${CMAKE_BINARY_DIR}/qzx-replay")
set_tests_properties(e2e_window_work PROPERTIES
  SKIP_RETURN_CODE 77
  TIMEOUT 240
  ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/window/lsan.supp:print_suppressions=0")
