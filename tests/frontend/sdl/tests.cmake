# The editor's window under a virtual X display (skipped without Xvfb). In a
# sanitizer build each run is leak-checked like every test (tests/lsan.supp).
foreach(mode alt-x no-display close-main close-main-unsaved close-sheet close-sheet-unsaved
             close-dialog close-dialog-unsaved signal-TERM signal-INT term-saving early-key
             quit-burst long-path)
  add_test(NAME window_${mode}
           COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/window.sh" "${CMAKE_BINARY_DIR}/qzx" ${mode})
  set_tests_properties(window_${mode} PROPERTIES
    SKIP_RETURN_CODE 77
    TIMEOUT 60)
endforeach()

# Instant taps in every mode, and F12's help (a real-time window driven with
# xdotool: run alone).
add_test(NAME window_taps_and_help
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/taps.sh" "${CMAKE_BINARY_DIR}/qzx"
                 "${CMAKE_BINARY_DIR}/qzx-replay")
set_tests_properties(window_taps_and_help PROPERTIES
  RUN_SERIAL TRUE SKIP_RETURN_CODE 77 TIMEOUT 120)

# Seeded random sessions recorded with --record and replayed by qzx-replay
# (real time, driven with xdotool: run alone).
add_test(NAME window_record_and_replay
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/taps.sh" "${CMAKE_BINARY_DIR}/qzx"
                 "${CMAKE_BINARY_DIR}/qzx-replay" --script record.py)
set_tests_properties(window_record_and_replay PROPERTIES
  RUN_SERIAL TRUE SKIP_RETURN_CODE 77 TIMEOUT 180)

# Bursts of keys with no delay act as the same keys typed slowly, in every
# mode (real time and xdotool again: run alone).
add_test(NAME window_bursts
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/taps.sh" "${CMAKE_BINARY_DIR}/qzx"
                 "${CMAKE_BINARY_DIR}/qzx-replay" --script bursts.py)
set_tests_properties(window_bursts PROPERTIES
  RUN_SERIAL TRUE SKIP_RETURN_CODE 77 TIMEOUT 120)

# The X server killed under an idle editor and in the middle of a save (each
# case on an X server of its own).
add_test(NAME window_display_gone
         COMMAND bash -c "command -v Xvfb >/dev/null && command -v xdotool >/dev/null || exit 77; exec python3 \"$1\" \"$2\" \"$3\""
                 display_gone "${CMAKE_CURRENT_LIST_DIR}/display_gone.py" "${CMAKE_BINARY_DIR}/qzx"
                 $<TARGET_FILE:slow_write>)
set_tests_properties(window_display_gone PROPERTIES
  RUN_SERIAL TRUE SKIP_RETURN_CODE 77 TIMEOUT 90)

# The window's X error handler, on a virtual X display of its own.
if(X11_FOUND)
  add_executable(test_window_x_errors ${CMAKE_CURRENT_LIST_DIR}/x_errors_check.cpp
                 ${CMAKE_SOURCE_DIR}/src/frontend/sdl/x_errors.cpp
                 ${CMAKE_SOURCE_DIR}/src/frontend/sdl/ending.cpp)
  target_include_directories(test_window_x_errors PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(test_window_x_errors PRIVATE QZX_HAVE_X11)
  target_link_libraries(test_window_x_errors PRIVATE GTest::gtest_main X11::X11)
  add_test(NAME window_x_errors
           COMMAND bash -c "command -v Xvfb >/dev/null || exit 77; exec bash \"$1\" \"$2\""
                   x_errors "${CMAKE_SOURCE_DIR}/tests/support/xvfb.sh"
                   $<TARGET_FILE:test_window_x_errors>)
  set_tests_properties(window_x_errors PROPERTIES
    SKIP_RETURN_CODE 77 TIMEOUT 60)
endif()

# Unsaved work kept across the end of the process: kill -9 after seeded random
# sessions, signals, a clean quit, two windows, declining, damaged copies,
# a FIFO among them and a copy that cannot be written; no key lost (the
# journal) in four places.
foreach(case kill:1 kill:2 kill:3 signals clean two decline damaged stuck journal:0 journal:1
        journal:2 journal:3)
  string(REPLACE ":" ";" args ${case})
  string(REPLACE ":" "_" name ${case})
  add_test(NAME window_recovery_${name}
           COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/recovery.sh" "${CMAKE_BINARY_DIR}/qzx"
                   $<TARGET_FILE:qzx-copy-tool> ${args})
  set_tests_properties(window_recovery_${name} PROPERTIES
    SKIP_RETURN_CODE 77 TIMEOUT 120)
endforeach()

# The recovery journal's reader, built from the window's own source.
target_sources(test_frontend_sdl PRIVATE ${CMAKE_SOURCE_DIR}/src/frontend/sdl/journal.cpp)
target_link_libraries(test_frontend_sdl PRIVATE qzx_recovery qzx_script)

# The window's colour cycling against the machine (no window: its own sources).
target_sources(test_frontend_sdl PRIVATE ${CMAKE_SOURCE_DIR}/src/frontend/sdl/cycling.cpp
                                         ${CMAKE_SOURCE_DIR}/src/formats/cycles.cpp)

# Colour cycling shown in the window only: the picture turns, the files and
# the recording stay exact (real time and xdotool: run alone).
add_test(NAME window_cycling
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/taps.sh" "${CMAKE_BINARY_DIR}/qzx"
                 "${CMAKE_BINARY_DIR}/qzx-replay" --script cycling.py)
set_tests_properties(window_cycling PROPERTIES
  RUN_SERIAL TRUE SKIP_RETURN_CODE 77 TIMEOUT 120)
