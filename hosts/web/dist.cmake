# web-dist: the page's files (a folder among them, such as manual, whole) as
# OUT/brickyard-web-VERSION.zip, in a folder of that name, and
# the page in one file (OUT/brickyard-single.html) as OUT/brickyard-VERSION.html.
#   cmake -DOUT=DIR -DFILES=a,b,... -DSOURCE=DIR [-DVERSION=V] -P dist.cmake
# Without VERSION, git describe of SOURCE names them (0 outside a git checkout). Zips and
# single files of other versions in OUT go.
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
file(GLOB old_single ${OUT}/brickyard-*.html)
list(REMOVE_ITEM old_single ${OUT}/brickyard-single.html)
list(APPEND old ${old_single})
if(old)
  file(REMOVE ${old})
endif()
file(COPY_FILE ${OUT}/brickyard-single.html ${OUT}/brickyard-${VERSION}.html)
file(REMOVE_RECURSE ${OUT}/dist)
file(MAKE_DIRECTORY ${OUT}/dist/${name})
set(entries)
foreach(file ${FILES})
  get_filename_component(dir ${OUT}/dist/${name}/${file} DIRECTORY)
  file(COPY ${OUT}/${file} DESTINATION ${dir})
  list(APPEND entries ${name}/${file})
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT}/${name}.zip --format=zip ${entries}
                WORKING_DIRECTORY ${OUT}/dist RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not write ${OUT}/${name}.zip")
endif()
message(STATUS "Wrote ${OUT}/${name}.zip and ${OUT}/brickyard-${VERSION}.html")
