# The format library of qzx-convert, on its own.
target_link_libraries(test_formats PRIVATE qzx_formats)
