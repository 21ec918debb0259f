# make windows, after the build: stages the installed folder, checks that its programs need
# no DLL that Windows lacks, and makes the zip and the installer of that one folder.
#   cmake -DBUILD= -DWORK= -DPACKAGE= -DOUT= -DVERSION= -DRELEASE_DATE= -DNSI= -DMAKENSIS=
#         -DOBJDUMP= -DICON= -P windows_packages.cmake
set(stage ${WORK}/stage)
set(folder ${stage}/${PACKAGE})
file(REMOVE_RECURSE ${stage})
# strip stamps a PE file with the time it wrote it, unless SOURCE_DATE_EPOCH names one: the
# release's, so that the same programs make the same packages.
execute_process(COMMAND date -u -d "${RELEASE_DATE}" +%s OUTPUT_VARIABLE epoch
                OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch}
                        ${CMAKE_COMMAND} --install ${BUILD} --prefix ${folder} --strip
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install into ${folder} failed")
endif()

# What every 64-bit Windows has; anything else would have to be shipped beside the programs.
set(system_dlls advapi32 cfgmgr32 comctl32 comdlg32 crypt32 dinput8 dwmapi gdi32 hid imm32
    kernel32 msvcrt ole32 oleaut32 setupapi shell32 shlwapi user32 uxtheme version winmm
    ws2_32 api-ms-win-crt-.*)
string(REPLACE ";" "|" system_pattern "^(${system_dlls})\\.dll$")
file(GLOB programs ${folder}/*.exe)
foreach(program ${programs})
  execute_process(COMMAND ${OBJDUMP} -p ${program} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} cannot read ${program}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" names "${dump}")
  foreach(name ${names})
    string(REPLACE "DLL Name: " "" dll "${name}")
    string(TOLOWER "${dll}" dll)
    if(NOT dll MATCHES "${system_pattern}")
      get_filename_component(file ${program} NAME)
      message(FATAL_ERROR "${file} needs ${dll}, which is not part of Windows")
    endif()
  endforeach()
endforeach()

# The zip: the folder, its files in name order, dated by the release (in the installer too).
file(GLOB_RECURSE files RELATIVE ${stage} ${folder}/*)
list(SORT files)
execute_process(COMMAND touch -d @${epoch} ${files} WORKING_DIRECTORY ${stage})
set(zip ${OUT}/${PACKAGE}.zip)
file(REMOVE ${zip})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip --mtime=${RELEASE_DATE}
                        -- ${files}
                WORKING_DIRECTORY ${stage} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot write ${zip}")
endif()

# The installer's lists: each file installed and deleted by name, folders removed only when
# empty, so the uninstaller takes away exactly what was installed and leaves what the user
# made (a level saved into the samples, say) in its folder.
file(GLOB_RECURSE installed RELATIVE ${folder} ${folder}/*)
list(SORT installed)
set(install_list "")
set(uninstall_list "")
set(folders "")
set(current "-")
foreach(file ${installed})
  get_filename_component(dir "${file}" DIRECTORY)
  if(NOT dir STREQUAL current)
    string(REPLACE "/" "\\" windows_dir "${dir}")
    if(dir STREQUAL "")
      string(APPEND install_list "SetOutPath \"$INSTDIR\"\n")
    else()
      string(APPEND install_list "SetOutPath \"$INSTDIR\\${windows_dir}\"\n")
      # The folder and those it is in, which may hold no file of their own.
      set(parent "${dir}")
      while(NOT parent STREQUAL "")
        string(REPLACE "/" "\\" windows_parent "${parent}")
        list(APPEND folders "${windows_parent}")
        get_filename_component(parent "${parent}" DIRECTORY)
      endwhile()
    endif()
    set(current "${dir}")
  endif()
  string(REPLACE "/" "\\" windows_file "${file}")
  string(APPEND install_list "File \"${folder}/${file}\"\n")
  string(APPEND uninstall_list "Delete \"$INSTDIR\\${windows_file}\"\n")
endforeach()
string(APPEND install_list "SetOutPath \"$INSTDIR\"\n")
list(REMOVE_DUPLICATES folders)
list(SORT folders)
list(REVERSE folders)
foreach(dir ${folders})
  string(APPEND uninstall_list "RMDir \"$INSTDIR\\${dir}\"\n")
endforeach()
file(WRITE ${WORK}/nsis/install.nsh "${install_list}")
file(WRITE ${WORK}/nsis/uninstall.nsh "${uninstall_list}")

if(NOT MAKENSIS)
  message(FATAL_ERROR "makensis not found (Debian: nsis; scripts/install-deps windows)")
endif()
set(setup ${OUT}/${PACKAGE}-setup.exe)
file(REMOVE ${setup})
execute_process(COMMAND ${MAKENSIS} -V2 -DVERSION=${VERSION} -DFOLDER=${folder}
                        -DLISTS=${WORK}/nsis -DICON=${ICON} -DOUTFILE=${setup} ${NSI}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "makensis failed on ${NSI}")
endif()
foreach(made ${zip} ${setup})
  file(SIZE ${made} size)
  math(EXPR kib "(${size} + 1023) / 1024")
  message(STATUS "${made}: ${kib} KiB")
endforeach()
