# The typical piece of work in the browser: the web build in a real headless
# Chromium against qzx-replay. Only where the build made the web version
# (emscripten installed, not a sanitizer build). It runs in real time, so it
# runs alone rather than beside a machine full of other tests.
if(TARGET web)
  add_test(NAME web_typical_work
           COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/run.sh" web_work.py "${QZX_WEB_DIR}"
                   "${CMAKE_BINARY_DIR}/qzx-replay")
  set_tests_properties(web_typical_work PROPERTIES RUN_SERIAL TRUE SKIP_RETURN_CODE 77 TIMEOUT 300)
  # Where the files are kept: two tabs, a refused write, a private window, no IndexedDB.
  add_test(NAME web_storage
           COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/run.sh" web_storage.py "${QZX_WEB_DIR}")
  set_tests_properties(web_storage PROPERTIES RUN_SERIAL TRUE SKIP_RETURN_CODE 77 TIMEOUT 300)
  # The app offline (service worker), and sheets shared by link.
  add_test(NAME web_offline_share
           COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/run.sh" web_offline_share.py "${QZX_WEB_DIR}")
  set_tests_properties(web_offline_share PROPERTIES RUN_SERIAL TRUE SKIP_RETURN_CODE 77 TIMEOUT 300)
  # The page around the canvas: the title's first key, F12's help, role and label, touch.
  add_test(NAME web_page
           COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/run.sh" web_page.py "${QZX_WEB_DIR}")
  set_tests_properties(web_page PROPERTIES RUN_SERIAL TRUE SKIP_RETURN_CODE 77 TIMEOUT 300)
  # A tab's recording (?record) replayed by qzx-replay to the same files and picture.
  add_test(NAME web_record
           COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/run.sh" web_record.py "${QZX_WEB_DIR}"
                   "${CMAKE_BINARY_DIR}/qzx-replay")
  set_tests_properties(web_record PROPERTIES RUN_SERIAL TRUE SKIP_RETURN_CODE 77 TIMEOUT 120)
  # A tab closed with unsaved work: offered at the next load, recovered to
  # the pixel, or declined twice and deleted.
  add_test(NAME web_recovery
           COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/run.sh" recovery_web.py "${QZX_WEB_DIR}")
  set_tests_properties(web_recovery PROPERTIES RUN_SERIAL TRUE SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()
