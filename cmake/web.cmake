# The editor for the browser (src/frontend/web), built by scripts/web.sh into
# ${CMAKE_BINARY_DIR}/web as part of the build when emscripten is installed.
# Not in sanitizer builds: CI builds it once, in the normal build.
find_program(QZX_EMCMAKE emcmake)
if(QZX_EMCMAKE AND NOT QZX_SANITIZE)
  set(QZX_WEB_DIR "${CMAKE_BINARY_DIR}/web")
  add_custom_target(web ALL
    COMMAND ${CMAKE_COMMAND} -E env QZX_WEB_NO_SETUP=1 QZX_WEB_QUIET=1
            "WEB_DIR=${QZX_WEB_DIR}" "QZX_FONT_DIR=${QZX_FONT_DIR}"
            bash "${CMAKE_SOURCE_DIR}/scripts/web.sh"
    COMMENT "Building QZX for the browser"
    VERBATIM)
  add_dependencies(web interface_files)
endif()
