# The differential test: long scripts through this build give the same
# pictures, dumps, files and statuses as the golden list made once with an
# earlier build (regenerate.sh makes it from any build).
add_library(fixed_disk MODULE ${CMAKE_CURRENT_LIST_DIR}/fixed_disk.cpp)
add_test(NAME differential_outputs
         COMMAND python3 "${CMAKE_CURRENT_LIST_DIR}/run.py"
                 --replay "$<TARGET_FILE:qzx-replay>" --fonts "${QZX_FONT_DIR}"
                 --shim "$<TARGET_FILE:fixed_disk>"
                 --check "${CMAKE_CURRENT_LIST_DIR}/golden.txt")
set_tests_properties(differential_outputs PROPERTIES TIMEOUT 600)
