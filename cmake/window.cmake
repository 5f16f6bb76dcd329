# The window's overlays (F12's help, the quit question) draw their text with
# the glyphs the interface files are made from (tools/mkfont_glyphs.cpp, in
# the window's sources).
target_include_directories(qzx-image PRIVATE ${CMAKE_SOURCE_DIR}/tools)

# Under X11 the window drops one harmless error of SDL's own wake-ups.
find_package(X11)
if(X11_FOUND)
  target_link_libraries(qzx-image PRIVATE X11::X11)
  target_compile_definitions(qzx-image PRIVATE QZX_HAVE_X11)
endif()
