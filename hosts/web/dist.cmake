# web-dist: the page's files as OUT/brickyard-web-VERSION.zip, in a folder of that name.
#   cmake -DOUT=DIR -DFILES=a,b,... -DSOURCE=DIR [-DVERSION=V] -P dist.cmake
# Without VERSION, git describe of SOURCE names it (0 outside a git checkout). Zips of
# other versions in OUT go.
if(NOT VERSION)
  execute_process(COMMAND git describe --tags --always --dirty WORKING_DIRECTORY ${SOURCE}
                  OUTPUT_VARIABLE VERSION OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT VERSION)
  set(VERSION 0)
endif()
string(REPLACE "," ";" FILES "${FILES}")
set(name brickyard-web-${VERSION})
file(GLOB old ${OUT}/brickyard-web-*.zip)
if(old)
  file(REMOVE ${old})
endif()
file(REMOVE_RECURSE ${OUT}/dist)
file(MAKE_DIRECTORY ${OUT}/dist/${name})
set(entries)
foreach(file ${FILES})
  file(COPY ${OUT}/${file} DESTINATION ${OUT}/dist/${name})
  list(APPEND entries ${name}/${file})
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT}/${name}.zip --format=zip ${entries}
                WORKING_DIRECTORY ${OUT}/dist RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not write ${OUT}/${name}.zip")
endif()
message(STATUS "Wrote ${OUT}/${name}.zip")
