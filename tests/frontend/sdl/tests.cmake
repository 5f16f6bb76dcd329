# The editor's window under a virtual X display (skipped without Xvfb).
# Leak checking is off here: the X and GL libraries leave allocations behind
# in modules they unload at exit, which no suppression can name; the editor's
# own code is leak-checked by the headless tests.
foreach(mode alt-x no-display close-main close-main-unsaved close-sheet close-sheet-unsaved
             close-dialog close-dialog-unsaved signal-TERM signal-INT term-saving)
  add_test(NAME window_${mode}
           COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/window.sh" "${CMAKE_BINARY_DIR}/qzx" ${mode})
  set_tests_properties(window_${mode} PROPERTIES
    SKIP_RETURN_CODE 77
    TIMEOUT 60
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endforeach()

# Instant taps in every mode, and F12's help (a real-time window driven with
# xdotool: run alone).
add_test(NAME window_taps_and_help
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/taps.sh" "${CMAKE_BINARY_DIR}/qzx"
                 "${CMAKE_BINARY_DIR}/qzx-replay")
set_tests_properties(window_taps_and_help PROPERTIES
  RUN_SERIAL TRUE SKIP_RETURN_CODE 77 TIMEOUT 120 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
