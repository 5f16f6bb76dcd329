# The installer tests run the built programs, find_field, mkicon and the
# generated interface files and icons; they need those built first.
if(TARGET test_installer)
  target_sources(test_installer PRIVATE ${CMAKE_CURRENT_LIST_DIR}/process.cpp)
  target_include_directories(test_installer PRIVATE "${CMAKE_BINARY_DIR}/generated/installer")
  add_dependencies(test_installer qzxini find_field interface_files qzx_patched mkicon icons
                   qzx-replay qzx-convert)
endif()

# cmake --install into a fresh prefix, and the installed editor started from
# another directory (skipped without Xvfb, like the window tests).
add_test(NAME install_and_start
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/install.sh" "${CMAKE_BINARY_DIR}"
                 "${CMAKE_SOURCE_DIR}/tests/frontend/sdl/window.sh")
set_tests_properties(install_and_start PROPERTIES
  SKIP_RETURN_CODE 77 TIMEOUT 120)

# The Debian package, extracted into a fresh root; its qzx started from
# there (skipped without dpkg-deb or Xvfb).
add_test(NAME package_and_start
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/package.sh" "${CMAKE_BINARY_DIR}"
                 "${CMAKE_SOURCE_DIR}/tests/frontend/sdl/window.sh")
set_tests_properties(package_and_start PROPERTIES
  SKIP_RETURN_CODE 77 TIMEOUT 180)

# What a release hands out, checked once, in the normal build (a sanitizer
# build is not what is released). The tests that run CPack share its staging
# directory, so they run one at a time.
if(NOT QZX_SANITIZE)
  # The package as a distribution checks it: lintian, desktop-file-validate,
  # appstreamcli; the packaged qzxini on the packaged qzx (skipped without
  # the checkers).
  add_test(NAME package_lint
           COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/package_lint.sh" "${CMAKE_BINARY_DIR}"
                   "${CMAKE_SOURCE_DIR}")
  set_tests_properties(package_lint PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180
                                               RESOURCE_LOCK cpack)
  # The source tarball: complete, and configured and built offline in a fresh
  # directory.
  add_test(NAME source_release
           COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/source_release.sh" "${CMAKE_BINARY_DIR}" 4)
  # Started first (COST): it is the longest, and runs beside the short tests.
  set_tests_properties(source_release PROPERTIES TIMEOUT 600 PROCESSORS 4 COST 1000
                                                 RESOURCE_LOCK cpack)
endif()
set_tests_properties(package_and_start PROPERTIES RESOURCE_LOCK cpack)
