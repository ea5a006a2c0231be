# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

# Installing the program as a desktop program (cmake --install, in the
# GNUInstallDirs layout) and packaging it as a .deb with CPack
# (scripts/package.sh); on Windows, into one folder and a setup program
# (cmake/WindowsPackaging.cmake, scripts/package-windows.sh).
#
# The application id (ESP_APP_ID, set at the top) is reverse DNS of the only
# domain the project has, that of the maintainers' address
# (users.noreply.c-seed-9a6d1ed3.example), with the hyphens that ids may not
# hold as underscores. It names the desktop entry, the icon and the AppStream
# metadata alike, and the program tells the desktop it.
include(GNUInstallDirs)

set(ESP_PACKAGE_NAME esp-experiment)
# The name of the menu entries and of the installed program on Windows.
set(ESP_PRODUCT_NAME 超能力実験)
set(ESP_VENDOR "ESP Experiment maintainers")
set(ESP_MAINTAINER
    "ESP Experiment maintainers <maintainers@users.noreply.c-seed-9a6d1ed3.example>")
set(ESP_DIST ${PROJECT_SOURCE_DIR}/dist/linux)
set(ESP_DIST_BINARY ${PROJECT_BINARY_DIR}/dist)
set(ESP_FREEDESKTOP UNIX AND NOT APPLE)

# What Debian wants compressed goes in without a name or time stamp, so that
# two builds give the same package.
function(esp_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${source} ${output}
    DEPENDS ${source} VERBATIM)
endfunction()

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsPackaging.cmake)
endif()

# Installs an executable of the project: one call per executable. On Linux
# with its manual pages, dist/linux/<name>.1 (English) and
# dist/linux/ja/<name>.1 (Japanese) where they exist; on Windows with an icon
# and version information saying DESCRIPTION and, given SHORTCUT, a
# Start-menu entry of that name.
function(esp_install_program target)
  cmake_parse_arguments(ARG "" "DESCRIPTION;SHORTCUT" "" ${ARGN})
  if(WIN32)
    esp_windows_program(${target} "${ARG_DESCRIPTION}" "${ARG_SHORTCUT}")
    return()
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(NOT ${ESP_FREEDESKTOP})
    return()
  endif()
  set(pages)
  foreach(language "" ja)
    set(page ${ESP_DIST}/${language}/${target}.1)
    if(EXISTS ${page})
      set(gz ${ESP_DIST_BINARY}/man/${language}/${target}.1.gz)
      file(MAKE_DIRECTORY ${ESP_DIST_BINARY}/man/${language})
      esp_gzip(${page} ${gz})
      list(APPEND pages ${gz})
      install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/${language}/man1)
    endif()
  endforeach()
  if(pages)
    add_custom_target(${target}_manual ALL DEPENDS ${pages})
  endif()
endfunction()

esp_install_program(esp-experiment DESCRIPTION ${ESP_PRODUCT_NAME} SHORTCUT ${ESP_PRODUCT_NAME})
esp_install_program(esp-records DESCRIPTION 実験の記録ファイルをまとめて一つの表にします)
esp_install_program(esp-class DESCRIPTION 超能力実験の集計 SHORTCUT 超能力実験の集計)

if(${ESP_FREEDESKTOP})
  file(MAKE_DIRECTORY ${ESP_DIST_BINARY})
  install(FILES ${ESP_DIST}/${ESP_APP_ID}.desktop ${ESP_DIST}/${ESP_CLASS_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${ESP_DIST}/${ESP_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  # The record files' type, known by content; shared-mime-info's trigger
  # rebuilds the database when the package installs it.
  install(FILES ${ESP_DIST}/${ESP_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
          RENAME ${ESP_APP_ID}.xml)
  set(icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  install(FILES ${ESP_DIST}/${ESP_APP_ID}.svg DESTINATION ${icons}/scalable/apps)

  # The bitmap sizes for menus that take no SVG, drawn from the SVG.
  find_program(ESP_RSVG_CONVERT rsvg-convert)
  if(ESP_RSVG_CONVERT)
    set(pngs)
    foreach(size 48 256)
      set(png ${ESP_DIST_BINARY}/icon-${size}/${ESP_APP_ID}.png)
      add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${ESP_DIST_BINARY}/icon-${size}
        COMMAND ${ESP_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${ESP_DIST}/${ESP_APP_ID}.svg
        DEPENDS ${ESP_DIST}/${ESP_APP_ID}.svg VERBATIM)
      list(APPEND pngs ${png})
      install(FILES ${png} DESTINATION ${icons}/${size}x${size}/apps)
    endforeach()
    add_custom_target(esp_icons ALL DEPENDS ${pngs})
  else()
    message(WARNING "rsvg-convert is missing (scripts/setup.sh installs librsvg2-bin): "
                    "the install has no PNG icons")
  endif()

  set(doc ${CMAKE_INSTALL_DATADIR}/doc/${ESP_PACKAGE_NAME})
  esp_gzip(${ESP_DIST}/changelog ${ESP_DIST_BINARY}/changelog.gz)
  add_custom_target(esp_changelog ALL DEPENDS ${ESP_DIST_BINARY}/changelog.gz)
  install(FILES ${ESP_DIST}/copyright ${ESP_DIST_BINARY}/changelog.gz DESTINATION ${doc})
endif()

set(CPACK_PACKAGE_NAME ${ESP_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${ESP_VENDOR})
set(CPACK_PACKAGE_CONTACT ${ESP_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "forced-choice guessing experiment with ○ and ×")
# CPack makes each line a continuation line of the control file's field.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "A Japanese desktop program for an ESP experiment: a display alternates\n"
       "○ and ×, the subject stops it with the ○ or the × button, and the\n"
       "program counts the hits, works out the chance probability of the score\n"
       "and its reciprocal, saves the result to a record file in code page 932\n"
       "and plots the experiment as a walk.")
set(CPACK_STRIP_FILES ON)
if(WIN32)
  esp_windows_cpack()
  include(CPack)
  return()
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
find_program(ESP_DPKG dpkg)
if(ESP_DPKG)
  execute_process(COMMAND ${ESP_DPKG} --print-architecture
                  OUTPUT_VARIABLE ESP_DEB_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE)
else()
  set(ESP_DEB_ARCHITECTURE amd64)
endif()
# Debian's own file name, known here so that the tests can find the package.
set(ESP_DEB_FILE_NAME ${ESP_PACKAGE_NAME}_${PROJECT_VERSION}_${ESP_DEB_ARCHITECTURE}.deb)
set(CPACK_DEBIAN_FILE_NAME ${ESP_DEB_FILE_NAME})
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ESP_DEB_ARCHITECTURE})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the libraries do not pull in: a Japanese font the windows name
# (IPAPGothic, else Noto Sans CJK JP) and Qt's Japanese texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic | fonts-noto-cjk, qt6-translations-l10n")
include(CPack)
