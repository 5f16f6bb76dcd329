# The window's overlays (F12's help, the quit question) draw their text with
# the glyphs the interface files are made from.
target_sources(qzx-image PRIVATE ${CMAKE_SOURCE_DIR}/tools/mkfont_glyphs.cpp)
target_include_directories(qzx-image PRIVATE ${CMAKE_SOURCE_DIR}/tools)
