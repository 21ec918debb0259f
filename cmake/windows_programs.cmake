# Windows: every program of the build, tests included, carries windows/manifest.rc (UTF-8 as
# its code page). Called once at the end of the top CMakeLists, when every target is defined.
function(brickyard_collect_executables dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(found)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    brickyard_collect_executables(${subdir} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(brickyard_windows_programs)
  brickyard_collect_executables(${PROJECT_SOURCE_DIR} programs)
  foreach(program ${programs})
    target_sources(${program} PRIVATE ${PROJECT_SOURCE_DIR}/windows/manifest.rc)
    # windres tells no dependencies: a changed manifest builds the resource again.
    set_source_files_properties(${PROJECT_SOURCE_DIR}/windows/manifest.rc TARGET_DIRECTORY
      ${program} PROPERTIES OBJECT_DEPENDS ${PROJECT_SOURCE_DIR}/windows/brickyard.manifest)
  endforeach()
endfunction()
