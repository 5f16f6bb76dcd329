# The screen's colour rule is checked against the format library's.
target_link_libraries(test_platform PRIVATE qzx_formats)
