# The editor's window under a virtual X display (skipped without Xvfb).
foreach(mode alt-x close-unsaved)
  add_test(NAME window_${mode}
           COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/window.sh" "${CMAKE_BINARY_DIR}/qzx" ${mode})
  set_tests_properties(window_${mode} PROPERTIES
    SKIP_RETURN_CODE 77
    TIMEOUT 60
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0")
endforeach()
