# The recovery copies' own library beside the editor's.
target_link_libraries(test_frontend_recovery PRIVATE qzx_recovery)

# The window tests compare recovery copies with headless runs through this.
add_executable(qzx-copy-tool ${CMAKE_CURRENT_LIST_DIR}/copy_tool.cpp)
target_link_libraries(qzx-copy-tool PRIVATE qzx_recovery qzx_replay_lib)
