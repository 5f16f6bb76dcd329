# The installer tests run the built qzxini, find_field and the generated
# interface files; they need those built first.
if(TARGET test_installer)
  target_sources(test_installer PRIVATE ${CMAKE_CURRENT_LIST_DIR}/process.cpp)
  target_include_directories(test_installer PRIVATE "${CMAKE_BINARY_DIR}/generated/installer")
  add_dependencies(test_installer qzxini find_field interface_files qzx_patched)
endif()
