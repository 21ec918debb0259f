# Writes brickyard_version.h: BRICKYARD_VERSION, BRICKYARD_GIT_DESCRIBE (empty outside a git
# checkout) and BRICKYARD_VERSION_TEXT, what --version prints after the program's name.
# Run at every build with -DVERSION -DSOURCE_DIR -DGIT -DOUTPUT; the header is rewritten only
# when its text changes, so nothing recompiles for an unchanged checkout.
set(describe "")
set(asked_git FALSE)
if(GIT AND EXISTS "${SOURCE_DIR}/.git")
  set(asked_git TRUE)
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" describe --tags --always --dirty
                  OUTPUT_VARIABLE describe OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    set(describe "")
  endif()
endif()
# git refuses a checkout owned by another user (sudo make install): keep what the owner's
# build wrote rather than rebuild the programs as root.
if(asked_git AND describe STREQUAL "" AND EXISTS "${OUTPUT}")
  return()
endif()

set(text "${VERSION}")
if(NOT describe STREQUAL "")
  string(APPEND text " (git ${describe})")
endif()
set(header "// Made by cmake/version_header.cmake at build time.
#pragma once
#define BRICKYARD_VERSION \"${VERSION}\"
#define BRICKYARD_GIT_DESCRIBE \"${describe}\"
#define BRICKYARD_VERSION_TEXT \"${text}\"
")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL header)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${header}")
