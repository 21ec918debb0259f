# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build/windows/release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# Libraries come only from BRICKYARD_WINDOWS_DIR/deps (SDL2, libpng and GoogleTest that
# scripts/windows-deps cross-built) and the MinGW-w64 tree (zlib from libz-mingw-w64-dev).
# Programs built for the target run under Wine, in a prefix of the build's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(BRICKYARD_MINGW_TRIPLET x86_64-w64-mingw32)

# The posix variants: their libstdc++ has std::thread and std::this_thread::sleep_for.
set(CMAKE_C_COMPILER ${BRICKYARD_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRICKYARD_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${BRICKYARD_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${BRICKYARD_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${BRICKYARD_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT BRICKYARD_WINDOWS_DIR)
  if(DEFINED ENV{BRICKYARD_WINDOWS_DIR})
    set(BRICKYARD_WINDOWS_DIR "$ENV{BRICKYARD_WINDOWS_DIR}")
  else()
    get_filename_component(BRICKYARD_WINDOWS_DIR "${CMAKE_CURRENT_LIST_DIR}/../build/windows" ABSOLUTE)
  endif()
endif()
# try_compile projects read this file again and see the same folder.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BRICKYARD_WINDOWS_DIR)
set(BRICKYARD_WINDOWS_DEPS "${BRICKYARD_WINDOWS_DIR}/deps")

set(CMAKE_FIND_ROOT_PATH "${BRICKYARD_WINDOWS_DEPS}" /usr/${BRICKYARD_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static archives first (libz.a, not the import library of zlib1.dll).
set(CMAKE_FIND_LIBRARY_SUFFIXES .a .dll.a .lib)

# pkg-config sees the cross-built libraries and nothing of the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "${BRICKYARD_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# libstdc++, libgcc and winpthread linked in: a program needs no DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# Wine runs what the build made (gtest discovery, tests): its prefix lives in the build folder,
# never in the user's home, and its own messages stay quiet.
set(BRICKYARD_WINEPREFIX "${BRICKYARD_WINDOWS_DIR}/wine")
set(CMAKE_CROSSCOMPILING_EMULATOR
    env "WINEPREFIX=${BRICKYARD_WINEPREFIX}" "WINEDEBUG=-all" "WINEDLLOVERRIDES=mscoree,mshtml=" wine)

# FindZLIB would take the import library of zlib1.dll.
set(ZLIB_LIBRARY "/usr/${BRICKYARD_MINGW_TRIPLET}/lib/libz.a" CACHE FILEPATH "zlib, static")
set(ZLIB_INCLUDE_DIR "/usr/${BRICKYARD_MINGW_TRIPLET}/include" CACHE PATH "zlib's headers")
