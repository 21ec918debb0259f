# The designer's manual as HTML, made by scripts/manual-html from docs/ (Python's markdown,
# Debian's python3-markdown): brickyard_manual_html(TARGET OUTPUT [SINGLE]) adds a target that
# writes the pages with their pictures into the folder OUTPUT, or with SINGLE the whole manual
# into the one file OUTPUT. Without the markdown module it warns, adds no target and sets
# BRICKYARD_MANUAL_HTML to OFF.
set(BRICKYARD_MANUAL_SCRIPT ${PROJECT_SOURCE_DIR}/scripts/manual-html)
if(NOT DEFINED BRICKYARD_MANUAL_HTML)
  execute_process(COMMAND /usr/bin/python3 -c "import markdown" RESULT_VARIABLE no_markdown
                  OUTPUT_QUIET ERROR_QUIET)
  if(no_markdown)
    set(BRICKYARD_MANUAL_HTML OFF)
    message(WARNING "Python's markdown module not found (Debian: python3-markdown): "
                    "the HTML manual is not built or installed")
  else()
    set(BRICKYARD_MANUAL_HTML ON)
  endif()
endif()

function(brickyard_manual_html target output)
  cmake_parse_arguments(PARSE_ARGV 2 manual "SINGLE" "" "")
  if(NOT BRICKYARD_MANUAL_HTML)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md
       ${PROJECT_SOURCE_DIR}/docs/*.png)
  if(manual_SINGLE)
    add_custom_command(OUTPUT ${output}
      COMMAND /usr/bin/python3 ${BRICKYARD_MANUAL_SCRIPT} --single ${output}
      DEPENDS ${sources} ${BRICKYARD_MANUAL_SCRIPT} COMMENT "The manual in one HTML file" VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${output})
  else()
    add_custom_command(OUTPUT ${output}/index.html
      COMMAND ${CMAKE_COMMAND} -E rm -rf ${output}
      COMMAND /usr/bin/python3 ${BRICKYARD_MANUAL_SCRIPT} ${output}
      DEPENDS ${sources} ${BRICKYARD_MANUAL_SCRIPT} COMMENT "The manual as HTML" VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${output}/index.html)
  endif()
endfunction()
