# The typical piece of work end to end: headless runs of qzx-replay, and the
# same keys in the editor's window under a virtual X display.
add_test(NAME e2e_typical_work
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/run.sh" typical_work.py
                 "${CMAKE_BINARY_DIR}/qzx-replay")
set_tests_properties(e2e_typical_work PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)

add_test(NAME e2e_window_work
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/window.sh" "${CMAKE_BINARY_DIR}/qzx"
                 "${CMAKE_BINARY_DIR}/qzx-replay")
# It drives a real-time window with xdotool, so it runs alone rather than
# beside a machine full of other tests.
set_tests_properties(e2e_window_work PROPERTIES
  RUN_SERIAL TRUE
  SKIP_RETURN_CODE 77
  TIMEOUT 240)

# Saves killed mid-write leave nothing that stops later saves.
add_library(slow_write MODULE ${CMAKE_CURRENT_LIST_DIR}/slow_write.cpp)
target_link_libraries(slow_write PRIVATE ${CMAKE_DL_LIBS})
add_test(NAME e2e_save_leftovers
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/run.sh" leftovers.py
                 "${CMAKE_BINARY_DIR}/qzx-replay" "$<TARGET_FILE:slow_write>")
set_tests_properties(e2e_save_leftovers PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
