# The safe replacement's own library.
target_link_libraries(test_host PRIVATE qzx_host)
