# make-icons (tools/make_icons.cpp) built natively beside a cross build (the browser's or
# Windows'), from this source tree with BRICKYARD_ICON_TOOL_ONLY and kept up to date, so that
# every host's icons are the same drawer's pixels and none is drawn under an emulator.
# brickyard_native_make_icons(TARGET BINARY_DIR PROGRAM_VAR): the target that builds it in
# BINARY_DIR, and in PROGRAM_VAR the program's path.
include(ExternalProject)
function(brickyard_native_make_icons target binary_dir program_var)
  set(program ${binary_dir}/tools/make-icons)
  ExternalProject_Add(${target}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${binary_dir}
    CMAKE_ARGS -DBRICKYARD_ICON_TOOL_ONLY=ON -DCMAKE_BUILD_TYPE=Release
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target make-icons
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${program}
    INSTALL_COMMAND "")
  set(${program_var} ${program} PARENT_SCOPE)
endfunction()
