# The short DOS form of a host path, for giving the installer the font
# directory as the editor's DOS disk names it.
add_executable(dos_short_path tools/dos_short_path.cpp)
target_link_libraries(dos_short_path PRIVATE qzx_platform)
