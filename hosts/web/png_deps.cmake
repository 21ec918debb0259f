# zlib and libpng for the page's PNG bricks, compiled by Emscripten from Debian's own source
# packages (scripts/debian-source fetches and unpacks them once into WEB_DEPS, kept there for
# every later build), so the page decodes a PNG with the code the level tool links, and
# writes a level's picture as the tool's render does.
set(WEB_DEPS ${PROJECT_SOURCE_DIR}/build/web-deps CACHE PATH
    "Where Debian's zlib and libpng sources are unpacked for the browser build")

function(debian_source package out)
  file(GLOB found LIST_DIRECTORIES true ${WEB_DEPS}/${package}-*/.brickyard-source)
  if(NOT found)
    execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/debian-source ${WEB_DEPS} ${package}
                    RESULT_VARIABLE failed OUTPUT_QUIET)
    if(failed)
      message(FATAL_ERROR "scripts/debian-source could not fetch ${package} into ${WEB_DEPS}")
    endif()
    file(GLOB found LIST_DIRECTORIES true ${WEB_DEPS}/${package}-*/.brickyard-source)
  endif()
  list(GET found 0 stamp)
  get_filename_component(folder ${stamp} DIRECTORY)
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

debian_source(zlib ZLIB_SOURCE)
debian_source(libpng1.6 PNG_SOURCE)
message(STATUS "Browser build: zlib from ${ZLIB_SOURCE}, libpng from ${PNG_SOURCE}")

# Only what reading and writing a PNG needs.
add_library(web_zlib STATIC
  ${ZLIB_SOURCE}/adler32.c ${ZLIB_SOURCE}/crc32.c ${ZLIB_SOURCE}/deflate.c ${ZLIB_SOURCE}/inffast.c
  ${ZLIB_SOURCE}/inflate.c ${ZLIB_SOURCE}/inftrees.c ${ZLIB_SOURCE}/trees.c ${ZLIB_SOURCE}/zutil.c)
target_include_directories(web_zlib PUBLIC ${ZLIB_SOURCE})
target_compile_options(web_zlib PRIVATE -w)

# libpng's default configuration (its prebuilt pnglibconf.h), without the machine-specific code.
configure_file(${PNG_SOURCE}/scripts/pnglibconf.h.prebuilt ${CMAKE_CURRENT_BINARY_DIR}/png/pnglibconf.h COPYONLY)
add_library(web_png STATIC
  ${PNG_SOURCE}/png.c ${PNG_SOURCE}/pngerror.c ${PNG_SOURCE}/pngget.c ${PNG_SOURCE}/pngmem.c
  ${PNG_SOURCE}/pngread.c ${PNG_SOURCE}/pngrio.c ${PNG_SOURCE}/pngrtran.c
  ${PNG_SOURCE}/pngrutil.c ${PNG_SOURCE}/pngset.c ${PNG_SOURCE}/pngtrans.c
  ${PNG_SOURCE}/pngwio.c ${PNG_SOURCE}/pngwrite.c ${PNG_SOURCE}/pngwtran.c ${PNG_SOURCE}/pngwutil.c)
target_include_directories(web_png PUBLIC ${PNG_SOURCE} ${CMAKE_CURRENT_BINARY_DIR}/png)
target_compile_definitions(web_png PRIVATE PNG_ARM_NEON_OPT=0 PNG_INTEL_SSE_OPT=0 PNG_MIPS_MSA_OPT=0
                                           PNG_POWERPC_VSX_OPT=0)
target_compile_options(web_png PRIVATE -w)
target_link_libraries(web_png PUBLIC web_zlib)

# The level tool's converter on them, and its level pictures (render's drawing, its PNG
# writer, its level reader).
add_library(web_png_brick STATIC ${PROJECT_SOURCE_DIR}/library/png_brick.cpp)
target_include_directories(web_png_brick PUBLIC ${PROJECT_SOURCE_DIR}/library)
target_link_libraries(web_png_brick PUBLIC web_png brickyard_system)
add_library(web_level_picture STATIC ${PROJECT_SOURCE_DIR}/library/level_picture.cpp)
target_link_libraries(web_level_picture PUBLIC brickyard_check brickyard_one_line web_png)

# The licences the single-file page carries.
set(ZLIB_LICENCE ${ZLIB_SOURCE}/LICENSE)
set(PNG_LICENCE ${PNG_SOURCE}/LICENSE)
