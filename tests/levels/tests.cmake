# The relative links and anchors of README.md and docs/*.md lead somewhere.
add_test(NAME docs_links
         COMMAND python3 "${CMAKE_CURRENT_LIST_DIR}/links.py" "${CMAKE_SOURCE_DIR}")
set_tests_properties(docs_links PROPERTIES TIMEOUT 60)
