# qzx-convert: the format library (uses nothing of the editor, and the editor
# does not use it) and the command-line program over it.
find_package(Threads REQUIRED)
find_path(GIF_INCLUDE_DIR gif_lib.h REQUIRED)
find_library(GIF_LIBRARY NAMES gif REQUIRED)

qzx_source_paths(formats_src ${CMAKE_SOURCE_DIR} formats)
add_library(qzx_formats STATIC ${formats_src})
target_include_directories(qzx_formats PUBLIC ${CMAKE_SOURCE_DIR}/src ${GIF_INCLUDE_DIR})
find_package(ZLIB REQUIRED)
find_package(EXPAT REQUIRED)
target_link_libraries(qzx_formats PUBLIC PNG::PNG ZLIB::ZLIB EXPAT::EXPAT ${GIF_LIBRARY})

# By default qzx-convert links the system's libpng, giflib and zlib like any
# program of a distribution, so their security fixes reach it. One process
# per file is the common use, and most of its time is start-up: with
# QZX_STATIC_CONVERT on (and the static archives found) it is linked
# statically (libpng, giflib, zlib, the C and C++ runtimes) and starts in
# about half the time, for a standalone copy; the Debian package must not
# embed those libraries.
option(QZX_STATIC_CONVERT "Link qzx-convert statically for a fast start" OFF)
find_library(PNG_STATIC_LIBRARY NAMES libpng16.a libpng.a)
find_library(GIF_STATIC_LIBRARY NAMES libgif.a)
find_library(Z_STATIC_LIBRARY NAMES libz.a)
find_library(EXPAT_STATIC_LIBRARY NAMES libexpat.a)
qzx_source_paths(convert_src ${CMAKE_SOURCE_DIR} convert)
add_executable(qzx-convert ${convert_src})
# The version is the one QZX_VERSION of all the programs (cmake/package.cmake,
# read once every part of the build is in).
function(qzx_convert_version)
  target_compile_definitions(qzx-convert PRIVATE QZX_VERSION="${QZX_VERSION}"
                                                 QZX_NOTICE="${QZX_NOTICE}")
endfunction()
cmake_language(DEFER CALL qzx_convert_version)
set(QZX_CONVERT_LINKED_STATICALLY OFF)
if(QZX_STATIC_CONVERT AND NOT QZX_SANITIZE AND PNG_STATIC_LIBRARY AND GIF_STATIC_LIBRARY
   AND Z_STATIC_LIBRARY AND EXPAT_STATIC_LIBRARY)
  set(QZX_CONVERT_LINKED_STATICALLY ON)
  add_dependencies(qzx-convert qzx_formats qzx_host)
  target_include_directories(qzx-convert PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(qzx-convert PRIVATE $<TARGET_FILE:qzx_formats> $<TARGET_FILE:qzx_host> ${PNG_STATIC_LIBRARY}
                        ${GIF_STATIC_LIBRARY} ${Z_STATIC_LIBRARY} ${EXPAT_STATIC_LIBRARY} m
                        Threads::Threads)
  target_link_options(qzx-convert PRIVATE -static)
else()
  if(QZX_STATIC_CONVERT AND NOT QZX_SANITIZE)
    message(STATUS "qzx-convert: no static libpng, giflib, zlib or expat; linked dynamically")
  endif()
  target_link_libraries(qzx-convert PRIVATE qzx_formats qzx_host Threads::Threads)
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
