# Cross-compiling tervol.exe for 64-bit Windows with Debian's MinGW-w64
# (package g++-mingw-w64-x86-64). The posix thread model gives the whole C++20
# library; the C and C++ runtimes are linked in statically, so the executable
# needs no DLL beyond those of Windows itself (KERNEL32, msvcrt).
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DTERVOL_TESTS=OFF
#   cmake --build build-win --target tervol
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TERVOL_MINGW_TRIPLET x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${TERVOL_MINGW_TRIPLET}-gcc-posix ${TERVOL_MINGW_TRIPLET}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${TERVOL_MINGW_TRIPLET}-g++-posix ${TERVOL_MINGW_TRIPLET}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${TERVOL_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TERVOL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every executable of the build stands alone.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Executables built here can be run on Linux through Wine, when it is there.
find_program(TERVOL_WINE NAMES wine)
if(TERVOL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TERVOL_WINE})
endif()
