# Cross build for Windows x86_64 with Debian's mingw-w64 compilers (posix threads: the C++
# standard library's threads and std::mutex need them). PARLO_WIN_PREFIX names the folder of
# Windows libraries (OpenSSL, MariaDB Connector/C, Qt under qt6/); scripts/windows/build
# writes a small toolchain file that sets it and includes this one.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PARLO_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PARLO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PARLO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${PARLO_MINGW}-windres)
set(CMAKE_STRIP ${PARLO_MINGW}-strip)
set(CMAKE_OBJDUMP ${PARLO_MINGW}-objdump)

# Try-compiles re-read this file: they must learn the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PARLO_WIN_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${PARLO_MINGW})
if(PARLO_WIN_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${PARLO_WIN_PREFIX} ${PARLO_WIN_PREFIX}/qt6)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config finds Windows libraries only (the host's .pc files name Linux libraries).
if(PARLO_WIN_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} "${PARLO_WIN_PREFIX}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
endif()
