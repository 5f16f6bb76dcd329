# The typical piece of work in the browser: the web build in a real headless
# Chromium against qzx-replay. Only where the build made the web version
# (emscripten installed, not a sanitizer build). It runs in real time, so it
# runs alone rather than beside a machine full of other tests.
if(TARGET web)
  add_test(NAME web_typical_work
           COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/run.sh" web_work.py "${QZX_WEB_DIR}"
                   "${CMAKE_BINARY_DIR}/qzx-replay")
  set_tests_properties(web_typical_work PROPERTIES RUN_SERIAL TRUE SKIP_RETURN_CODE 77 TIMEOUT 300)
  # A tab closed with unsaved work: offered at the next load, recovered to
  # the pixel, or declined twice and deleted.
  add_test(NAME web_recovery
           COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/run.sh" recovery_web.py "${QZX_WEB_DIR}")
  set_tests_properties(web_recovery PROPERTIES RUN_SERIAL TRUE SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()

# The key table is plain C++: its test (test_frontend_web) builds it natively.
if(TARGET test_frontend_web)
  target_sources(test_frontend_web PRIVATE "${CMAKE_SOURCE_DIR}/src/frontend/web/keys.cpp")
endif()
