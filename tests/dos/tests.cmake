# The DOS programs (scripts/dos.sh, from this build's interface files and
# find_field) and their tests in DOSBox. Built and run once, in the normal
# build: the DOS programs do not change with the sanitizer settings.
if(NOT QZX_SANITIZE)
  add_test(NAME dos_build
           COMMAND env QZX_DOS_NO_SETUP=1 QZX_DOS_NATIVE_READY=1 "DOS_DIR=${CMAKE_BINARY_DIR}/dos"
                   "BUILD_DIR=${CMAKE_BINARY_DIR}" bash "${CMAKE_SOURCE_DIR}/scripts/dos.sh" --tests)
  set_tests_properties(dos_build PROPERTIES FIXTURES_SETUP dos_programs TIMEOUT 300)

  add_test(NAME dos_startup
           COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/startup.sh" "${CMAKE_BINARY_DIR}/dos")
  set_tests_properties(dos_startup PROPERTIES
    FIXTURES_REQUIRED dos_programs SKIP_RETURN_CODE 77 TIMEOUT 180)

  # The typical piece of work in QZX.EXE under DOSBox, keys sent through
  # XTest, against qzx-replay's run of the same keys. Real time: it runs alone.
  add_test(NAME dos_work
           COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/work.sh" "${CMAKE_BINARY_DIR}/dos"
                   "${CMAKE_BINARY_DIR}/qzx-replay")
  set_tests_properties(dos_work PROPERTIES
    FIXTURES_REQUIRED dos_programs RUN_SERIAL TRUE SKIP_RETURN_CODE 77 TIMEOUT 240)
endif()
