# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT
#
# Where the Windows build's programs find what they load at run time: Qt's
# DLLs and plugins, and the MinGW runtime DLLs (the C++ library, libgcc's
# unwinder and winpthreads), which the compiler links dynamically. The tests
# under wine and the installer both take them from here.
get_filename_component(ESP_QT_PREFIX "${Qt6_DIR}/../../.." ABSOLUTE)
set(ESP_QT_BIN_DIR ${ESP_QT_PREFIX}/bin)
set(ESP_QT_PLUGINS_DIR ${ESP_QT_PREFIX}/plugins)

set(ESP_MINGW_RUNTIME_DLLS)
foreach(dll libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(path "${path}" REALPATH)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "The MinGW runtime ${dll} is missing beside ${CMAKE_CXX_COMPILER}")
  endif()
  list(APPEND ESP_MINGW_RUNTIME_DLLS ${path})
endforeach()

set(ESP_WINDOWS_DLL_DIRS ${ESP_QT_BIN_DIR})
foreach(dll IN LISTS ESP_MINGW_RUNTIME_DLLS)
  get_filename_component(dir ${dll} DIRECTORY)
  list(APPEND ESP_WINDOWS_DLL_DIRS ${dir})
endforeach()
list(REMOVE_DUPLICATES ESP_WINDOWS_DLL_DIRS)

# Every program of the build in one folder, as in the installed one, with a
# qt.conf that gives the Qt of the build and Debian's translations of Qt's
# own texts (Qt for Windows, built from source, brings none). Its paths are
# wine's (Z: is the Linux root): the build tree runs under wine only.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
find_path(ESP_QT_TRANSLATIONS_DIR qtbase_ja.qm PATHS /usr/share/qt6/translations
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(ESP_QT_TRANSLATIONS_DIR)
  file(WRITE ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/qt.conf
       "[Paths]\nPrefix=Z:${ESP_QT_PREFIX}\nTranslations=Z:${ESP_QT_TRANSLATIONS_DIR}\n")
else()
  message(WARNING "qtbase_ja.qm is missing (scripts/setup.sh installs qt6-translations-l10n)")
endif()
