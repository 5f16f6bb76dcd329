# The recovery copies' own library beside the editor's.
target_link_libraries(test_frontend_recovery PRIVATE qzx_recovery)
