# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT
#
# Install-time script: copies into the installed folder every DLL that the
# executables and plugins import, directly or through another DLL, from Qt
# and the MinGW runtime, and nothing of the system's own. Set before it
# runs (cmake/WindowsPackaging.cmake): ESP_DLL_USERS (the files whose imports
# count), ESP_DLL_DIRS (where the DLLs are), ESP_DLL_NAMES (regular
# expressions of the DLL names to ship, in lower case), ESP_DLL_STRIP (the
# strip program).
#
# file(GET_RUNTIME_DEPENDENCIES) gives an import's name in lower case, as
# Windows compares them; on a Linux file system it then misses Qt6Core.dll.
# So the names are only read there and found here whatever their case.
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${ESP_DLL_OBJDUMP})

foreach(dir IN LISTS ESP_DLL_DIRS)
  file(GLOB candidates ${dir}/*.dll ${dir}/*.DLL)
  foreach(candidate IN LISTS candidates)
    get_filename_component(name ${candidate} NAME)
    string(TOLOWER ${name} name)
    if(NOT DEFINED dll_${name})
      set(dll_${name} ${candidate})
    endif()
  endforeach()
endforeach()

set(pending ${ESP_DLL_USERS})
set(shipped)
while(pending)
  list(POP_FRONT pending user)
  file(GET_RUNTIME_DEPENDENCIES
    LIBRARIES ${user}
    UNRESOLVED_DEPENDENCIES_VAR imports
    PRE_INCLUDE_REGEXES ${ESP_DLL_NAMES}
    PRE_EXCLUDE_REGEXES ".*")
  foreach(name IN LISTS imports)
    if(NOT DEFINED dll_${name})
      message(FATAL_ERROR "${user} imports ${name}, which is in none of ${ESP_DLL_DIRS}")
    endif()
    set(path "${dll_${name}}")
    list(FIND shipped "${path}" at)
    if(at EQUAL -1)
      list(APPEND shipped ${path})
      list(APPEND pending ${path})
    endif()
  endforeach()
endwhile()

file(INSTALL DESTINATION ${CMAKE_INSTALL_PREFIX} TYPE SHARED_LIBRARY FILES ${shipped})
# These and the plugins installed before this script, as install(TARGETS)
# strips the executables.
if(CMAKE_INSTALL_DO_STRIP)
  set(installed $ENV{DESTDIR}${CMAKE_INSTALL_PREFIX})
  file(GLOB stripped ${installed}/plugins/*/*.dll)
  foreach(dll IN LISTS shipped)
    get_filename_component(name ${dll} NAME)
    list(APPEND stripped ${installed}/${name})
  endforeach()
  foreach(dll IN LISTS stripped)
    execute_process(COMMAND ${ESP_DLL_STRIP} ${dll} COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
endif()
