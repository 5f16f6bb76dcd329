# qzx-convert: the format library (uses nothing of the editor, and the editor
# does not use it) and the command-line program over it.
find_package(Threads REQUIRED)
find_path(GIF_INCLUDE_DIR gif_lib.h REQUIRED)
find_library(GIF_LIBRARY NAMES gif REQUIRED)

qzx_sources(formats_src formats)
add_library(qzx_formats STATIC ${formats_src})
target_include_directories(qzx_formats PUBLIC ${CMAKE_SOURCE_DIR}/src ${GIF_INCLUDE_DIR})
target_link_libraries(qzx_formats PUBLIC PNG::PNG ${GIF_LIBRARY})

# One process per file is the common use, and most of its time is start-up:
# by default qzx-convert is linked statically (libpng, giflib, zlib, the C and
# C++ runtimes), which starts in half the time. With QZX_CONVERT_STATIC off
# (or without the static archives) only the C++ runtime is linked in.
option(QZX_CONVERT_STATIC "Link qzx-convert statically for a fast start" ON)
find_library(PNG_STATIC_LIBRARY NAMES libpng16.a libpng.a)
find_library(GIF_STATIC_LIBRARY NAMES libgif.a)
find_library(Z_STATIC_LIBRARY NAMES libz.a)
qzx_sources(convert_src convert)
add_executable(qzx-convert ${convert_src})
# The version is the one QZX_VERSION of all the programs (cmake/package.cmake,
# read once every part of the build is in).
function(qzx_convert_version)
  target_compile_definitions(qzx-convert PRIVATE QZX_VERSION="${QZX_VERSION}")
endfunction()
cmake_language(DEFER CALL qzx_convert_version)
if(QZX_CONVERT_STATIC AND NOT QZX_SANITIZE AND PNG_STATIC_LIBRARY AND GIF_STATIC_LIBRARY
   AND Z_STATIC_LIBRARY)
  add_dependencies(qzx-convert qzx_formats)
  target_include_directories(qzx-convert PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(qzx-convert PRIVATE $<TARGET_FILE:qzx_formats> ${PNG_STATIC_LIBRARY}
                        ${GIF_STATIC_LIBRARY} ${Z_STATIC_LIBRARY} m Threads::Threads)
  target_link_options(qzx-convert PRIVATE -static)
else()
  target_link_libraries(qzx-convert PRIVATE qzx_formats Threads::Threads)
  if(NOT QZX_SANITIZE)
    target_link_options(qzx-convert PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endif()
install(TARGETS qzx-convert RUNTIME DESTINATION bin)

# The man page docs/man/qzx-convert.1 is installed by the rule for all of
# docs/man/*.1 (cmake/package.cmake).

# Benchmark (not a test): qzx-convert against ImageMagick, per file and in batch.
add_custom_target(bench_convert
  COMMAND python3 "${CMAKE_SOURCE_DIR}/bench/convert.py" "${CMAKE_BINARY_DIR}"
  DEPENDS qzx-convert
  USES_TERMINAL
  VERBATIM)

# Benchmark (not a test): --watch, from a save to the output in place.
add_custom_target(bench_watch
  COMMAND python3 "${CMAKE_SOURCE_DIR}/bench/watch.py" "${CMAKE_BINARY_DIR}"
  DEPENDS qzx-convert
  USES_TERMINAL
  VERBATIM)
