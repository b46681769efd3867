# Installs the build into a scratch prefix and checks the desktop integration files:
#   cmake -D BUILD_DIR=... -D PREFIX=... -D APP_ID=... -D ICON_SIZES=16;32 -D BINDIR=bin
#         -D DATADIR=share -P check_install_tree.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE install_result OUTPUT_QUIET)
if(NOT install_result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${install_result}")
endif()

set(failures)
macro(expect_file path)
  if(NOT EXISTS ${PREFIX}/${path})
    list(APPEND failures "missing ${path}")
  endif()
endmacro()

set(icons ${DATADIR}/icons/hicolor)
expect_file(${BINDIR}/velloran-simulator)
expect_file(${BINDIR}/velloran-run)
expect_file(${DATADIR}/applications/${APP_ID}.desktop)
expect_file(${DATADIR}/metainfo/${APP_ID}.metainfo.xml)
expect_file(${icons}/scalable/apps/${APP_ID}.svg)
expect_file(${DATADIR}/mime/packages/${APP_ID}.xml)

# Each PNG must be as large as the folder it sits in says: menus pick icons by folder.
foreach(size IN LISTS ICON_SIZES)
  set(png ${PREFIX}/${icons}/${size}x${size}/apps/${APP_ID}.png)
  if(NOT EXISTS ${png})
    list(APPEND failures "missing ${size}x${size} icon")
    continue()
  endif()
  file(READ ${png} header OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING "${header}" 0 8 width_hex)
  string(SUBSTRING "${header}" 8 8 height_hex)
  math(EXPR width "0x${width_hex}")
  math(EXPR height "0x${height_hex}")
  if(NOT width EQUAL size OR NOT height EQUAL size)
    list(APPEND failures "${size}x${size} icon is ${width}x${height}")
  endif()
endforeach()

# The menu entry must start the installed program and name the installed icon, and the
# metainfo must point at the menu entry; a rename in one place alone breaks the menu.
set(desktop ${PREFIX}/${DATADIR}/applications/${APP_ID}.desktop)
if(EXISTS ${desktop})
  file(STRINGS ${desktop} exec_lines REGEX "^Exec=")
  file(STRINGS ${desktop} icon_lines REGEX "^Icon=")
  # %f: a file opened from the file manager comes as the program's argument.
  if(NOT exec_lines STREQUAL "Exec=velloran-simulator %f")
    list(APPEND failures "desktop entry starts '${exec_lines}', not the installed velloran-simulator")
  endif()
  # Read whole: file(STRINGS) would split the line at its semicolon.
  file(READ ${desktop} desktop_text)
  string(FIND "${desktop_text}" "\nMimeType=application/x-velloran-world;\n" mime_at)
  if(mime_at EQUAL -1)
    list(APPEND failures "desktop entry does not open the world files (MimeType)")
  endif()
  if(NOT icon_lines STREQUAL "Icon=${APP_ID}")
    list(APPEND failures "desktop entry names icon '${icon_lines}', not ${APP_ID}")
  endif()
  # Qt names the windows' X11 class after the executable; task bars match it to the entry.
  file(STRINGS ${desktop} class_lines REGEX "^StartupWMClass=")
  if(NOT class_lines STREQUAL "StartupWMClass=velloran-simulator")
    list(APPEND failures "desktop entry's '${class_lines}' does not match the windows' class")
  endif()
endif()
set(metainfo ${PREFIX}/${DATADIR}/metainfo/${APP_ID}.metainfo.xml)
if(EXISTS ${metainfo})
  file(READ ${metainfo} metainfo_text)
  string(FIND "${metainfo_text}" "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>"
         launchable_at)
  if(launchable_at EQUAL -1)
    list(APPEND failures "metainfo does not launch ${APP_ID}.desktop")
  endif()
endif()

if(failures)
  list(JOIN failures "\n  " report)
  message(FATAL_ERROR "install tree under ${PREFIX} is incomplete:\n  ${report}")
endif()
message(STATUS "install tree under ${PREFIX} is complete")
