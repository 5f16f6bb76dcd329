# The installer tests run the built qzxini, find_field, mkicon and the
# generated interface files and icons; they need those built first.
if(TARGET test_installer)
  target_sources(test_installer PRIVATE ${CMAKE_CURRENT_LIST_DIR}/process.cpp)
  target_include_directories(test_installer PRIVATE "${CMAKE_BINARY_DIR}/generated/installer")
  add_dependencies(test_installer qzxini find_field interface_files qzx_patched mkicon icons)
endif()

# cmake --install into a fresh prefix, and the installed editor started from
# another directory (skipped without Xvfb, like the window tests).
add_test(NAME install_and_start
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/install.sh" "${CMAKE_BINARY_DIR}"
                 "${CMAKE_SOURCE_DIR}/tests/frontend/sdl/window.sh")
set_tests_properties(install_and_start PROPERTIES
  SKIP_RETURN_CODE 77 TIMEOUT 120 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")

# The Debian package, extracted into a fresh root; its qzx started from
# there (skipped without dpkg-deb or Xvfb).
add_test(NAME package_and_start
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/package.sh" "${CMAKE_BINARY_DIR}"
                 "${CMAKE_SOURCE_DIR}/tests/frontend/sdl/window.sh")
set_tests_properties(package_and_start PROPERTIES
  SKIP_RETURN_CODE 77 TIMEOUT 180 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
