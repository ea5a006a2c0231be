# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT
#
# The Windows install (one folder: the executables, the DLLs they load, Qt's
# plugins and Japanese texts, and the licences of what is shipped) and its
# 64-bit NSIS installer made by CPack (scripts/package-windows.sh).
# Included by Packaging.cmake, whose esp_install_program calls
# esp_windows_program for each executable.

set(ESP_WINDOWS_DIST ${PROJECT_SOURCE_DIR}/dist/windows)
set(ESP_WINDOWS_CMAKE ${CMAKE_CURRENT_LIST_DIR})

# The icon in the sizes Windows shows, drawn from the one SVG at build time;
# the largest stays a PNG inside the .ico, as Windows expects.
find_program(ESP_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ESP_ICOTOOL icotool REQUIRED)
set(ESP_ICON_FILE ${ESP_DIST_BINARY}/${ESP_PACKAGE_NAME}.ico)
set(icon_commands)
set(icon_pngs)
foreach(size 16 20 24 32 40 48 64 256)
  set(png ${ESP_DIST_BINARY}/icon-${size}.png)
  list(APPEND icon_commands
       COMMAND ${ESP_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${ESP_DIST}/${ESP_APP_ID}.svg)
  if(size EQUAL 256)
    list(APPEND icon_pngs --raw=${png})
  else()
    list(APPEND icon_pngs ${png})
  endif()
endforeach()
add_custom_command(OUTPUT ${ESP_ICON_FILE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ESP_DIST_BINARY}
  ${icon_commands}
  COMMAND ${ESP_ICOTOOL} -c -o ${ESP_ICON_FILE} ${icon_pngs}
  DEPENDS ${ESP_DIST}/${ESP_APP_ID}.svg VERBATIM)
add_custom_target(esp_windows_icon DEPENDS ${ESP_ICON_FILE})

# An executable in the installed folder, with the icon and version
# information (description: the text Windows shows for the file) and, when
# shortcut is not empty, a Start-menu entry of that name. Every entry starts
# the program in the user's Documents folder, so that a bare record file
# name lands where the user may write, not in Program Files.
function(esp_windows_program target description shortcut)
  set(ESP_RC_NAME ${target})
  set(ESP_RC_DESCRIPTION ${description})
  set(rc ${ESP_DIST_BINARY}/${target}.rc)
  configure_file(${ESP_WINDOWS_DIST}/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} TARGET_DIRECTORY ${target}
                              PROPERTIES OBJECT_DEPENDS ${ESP_ICON_FILE})
  add_dependencies(${target} esp_windows_icon)
  install(TARGETS ${target} RUNTIME DESTINATION .)
  set_property(GLOBAL APPEND PROPERTY ESP_WINDOWS_PROGRAMS ${target})
  if(shortcut)
    set_property(GLOBAL APPEND PROPERTY ESP_WINDOWS_SHORTCUTS "${shortcut}=${target}")
  endif()
endfunction()

# What the executables and plugins import from Qt and the MinGW runtime
# (cmake/WindowsDlls.cmake), and Qt's plugins, its paths and Japanese texts,
# and the licences.
function(esp_windows_install_runtime)
  # Qt loads these itself: the Windows platform and the native style.
  set(plugins platforms/qwindows.dll styles/qwindowsvistastyle.dll)
  set(users)
  foreach(plugin IN LISTS plugins)
    get_filename_component(folder ${plugin} DIRECTORY)
    install(FILES ${ESP_QT_PLUGINS_DIR}/${plugin} DESTINATION plugins/${folder})
    list(APPEND users ${ESP_QT_PLUGINS_DIR}/${plugin})
  endforeach()
  get_property(programs GLOBAL PROPERTY ESP_WINDOWS_PROGRAMS)
  foreach(program IN LISTS programs)
    list(APPEND users $<TARGET_FILE:${program}>)
  endforeach()
  set(names "^qt6[a-z]*[.]dll$" "^libgcc_s_seh-1[.]dll$" "^libstdc[+][+]-6[.]dll$"
            "^libwinpthread-1[.]dll$")
  install(CODE "set(ESP_DLL_USERS \"${users}\")
    set(ESP_DLL_DIRS \"${ESP_WINDOWS_DLL_DIRS}\")
    set(ESP_DLL_NAMES \"${names}\")
    set(ESP_DLL_OBJDUMP \"${CMAKE_OBJDUMP}\")
    set(ESP_DLL_STRIP \"${CMAKE_STRIP}\")")
  install(SCRIPT ${ESP_WINDOWS_CMAKE}/WindowsDlls.cmake)
  # Qt's paths relative to the installed folder: plugins/, translations/.
  file(WRITE ${ESP_DIST_BINARY}/qt.conf "[Paths]\nPrefix=.\n")
  install(FILES ${ESP_DIST_BINARY}/qt.conf DESTINATION .)
  if(ESP_QT_TRANSLATIONS_DIR)
    install(FILES ${ESP_QT_TRANSLATIONS_DIR}/qtbase_ja.qm DESTINATION translations)
  endif()
  # The licences of what the folder holds, as Debian states them: Qt with
  # the third-party code bundled in it, and the MinGW runtime (libgcc and
  # libstdc++ under the GCC Runtime Library Exception, winpthreads).
  set(own ${PROJECT_SOURCE_DIR}/LICENSE)
  if(NOT EXISTS ${own})
    set(own ${PROJECT_SOURCE_DIR}/dist/linux/copyright)
  endif()
  set(licenses ${own} ${ESP_PACKAGE_NAME}.txt
               /usr/share/doc/libqt6core6/copyright Qt.txt
               /usr/share/common-licenses/LGPL-3 LGPL-3.txt
               /usr/share/common-licenses/GPL-3 GPL-3.txt
               /usr/share/doc/gcc-mingw-w64-base/copyright GCC-runtime.txt
               /usr/share/doc/mingw-w64-common/copyright MinGW-w64-runtime.txt)
  while(licenses)
    list(POP_FRONT licenses source name)
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "${source} is missing: the installer must carry it")
    endif()
    install(FILES ${source} DESTINATION licenses RENAME ${name})
  endwhile()
endfunction()

# CPack's NSIS settings, once every program is known.
macro(esp_windows_cpack)
  esp_windows_install_runtime()
  set(CPACK_GENERATOR NSIS)
  # Values reach the NSIS script as written here: a backslash is a backslash.
  set(CPACK_VERBATIM_VARIABLES ON)
  # Known here so that the tests can find the installer.
  set(ESP_WINDOWS_INSTALLER_NAME ${ESP_PACKAGE_NAME}-${PROJECT_VERSION}-win64.exe)
  set(CPACK_PACKAGE_FILE_NAME ${ESP_PACKAGE_NAME}-${PROJECT_VERSION}-win64)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY ${ESP_PACKAGE_NAME})
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${ESP_PACKAGE_NAME})
  set(CPACK_NSIS_PACKAGE_NAME ${ESP_PRODUCT_NAME})
  set(CPACK_NSIS_DISPLAY_NAME ${ESP_PRODUCT_NAME})
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_NSIS_EXECUTABLE ${ESP_WINDOWS_CMAKE}/makensis-amd64-unicode.sh)
  set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
  set(CPACK_NSIS_MUI_ICON ${ESP_ICON_FILE})
  set(CPACK_NSIS_MUI_UNIICON ${ESP_ICON_FILE})
  set(CPACK_NSIS_INSTALLED_ICON_NAME ${ESP_PACKAGE_NAME}.exe)
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  set(CPACK_NSIS_CREATE_ICONS_EXTRA)
  set(CPACK_NSIS_DELETE_ICONS_EXTRA)
  get_property(shortcuts GLOBAL PROPERTY ESP_WINDOWS_SHORTCUTS)
  set(json_shortcuts)
  foreach(shortcut IN LISTS shortcuts)
    string(REGEX MATCH "^([^=]*)=(.*)$" shortcut "${shortcut}")
    # A shortcut's working folder is the current output path; the variable
    # is expanded when the entry is started, for whichever user starts it.
    # --documents has the program start in the user's Documents folder
    # wherever it has been moved to (OneDrive, a school's redirection); the
    # working folder is for what starts it without.
    string(APPEND CPACK_NSIS_CREATE_ICONS_EXTRA
           "  StrCpy $OUTDIR \"%USERPROFILE%\\Documents\"\n"
           "  CreateShortCut \"$SMPROGRAMS\\$STARTMENU_FOLDER\\${CMAKE_MATCH_1}.lnk\" "
           "\"$INSTDIR\\${CMAKE_MATCH_2}.exe\" \"--documents\"\n"
           "  StrCpy $OUTDIR \"$INSTDIR\"\n")
    string(APPEND CPACK_NSIS_DELETE_ICONS_EXTRA
           "  Delete \"$SMPROGRAMS\\$MUI_TEMP\\${CMAKE_MATCH_1}.lnk\"\n")
    list(APPEND json_shortcuts "[\"${CMAKE_MATCH_1}\", \"${CMAKE_MATCH_2}\"]")
  endforeach()
  # CPack names the uninstaller's entry in English; it is renamed once made.
  string(CONCAT CPACK_NSIS_EXTRA_INSTALL_COMMANDS
         "  Rename \"$SMPROGRAMS\\$STARTMENU_FOLDER\\Uninstall.lnk\" "
         "\"$SMPROGRAMS\\$STARTMENU_FOLDER\\アンインストール.lnk\"\n")
  string(APPEND CPACK_NSIS_DELETE_ICONS_EXTRA
         "  Delete \"$SMPROGRAMS\\$MUI_TEMP\\アンインストール.lnk\"\n")
  # What scripts/windows/msi-zip.py makes the MSI and the portable ZIP with,
  # from the same install tree.
  list(JOIN json_shortcuts ", " json_shortcuts)
  file(WRITE ${CMAKE_BINARY_DIR}/windows-packages.json
       "{\"package\": \"${ESP_PACKAGE_NAME}\", \"version\": \"${PROJECT_VERSION}\",\n"
       " \"vendor\": \"${ESP_VENDOR}\", \"product\": \"${ESP_PRODUCT_NAME}\",\n"
       " \"icon\": \"${ESP_ICON_FILE}\", \"shortcuts\": [${json_shortcuts}]}\n")
  set(ESP_WINDOWS_MSI_NAME ${ESP_PACKAGE_NAME}-${PROJECT_VERSION}-win64.msi)
  set(ESP_WINDOWS_ZIP_NAME ${ESP_PACKAGE_NAME}-${PROJECT_VERSION}-win64-portable.zip)
endmacro()
