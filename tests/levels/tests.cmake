# GCC 12 with the sanitizers reports members of <regex>'s internal states as
# maybe used uninitialized (a false positive inside the standard library),
# which -Werror turns into a failed build of this test.
if(TARGET test_levels AND QZX_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(test_levels PRIVATE -Wno-maybe-uninitialized)
endif()
