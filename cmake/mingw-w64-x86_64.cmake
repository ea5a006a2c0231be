# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT
#
# Cross-compiling for 64-bit Windows with Debian's MinGW-w64. The posix-thread
# compilers, because Qt's threads and std::thread both need winpthreads.
# Used for building Qt itself (scripts/windows/build-qt.sh) and, chained
# after Qt's own toolchain file, for the program (scripts/windows/build.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ESP_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ESP_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ESP_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ESP_MINGW_TRIPLET}-windres)

# The target's libraries and headers, and the folder a build installs into
# (Qt looks for its own packages there while it builds).
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${ESP_MINGW_TRIPLET})
if(CMAKE_INSTALL_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_INSTALL_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
