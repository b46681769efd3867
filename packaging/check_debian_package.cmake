# Builds the Debian package into a scratch folder and checks what apt will see of it: the
# library dependencies found by dpkg-shlibdeps, the files it puts under /usr, and what
# lintian says of it.
#   cmake -D BUILD_DIR=... -D OUTPUT_DIR=... -D APP_ID=... -D CPACK=cpack -D LINTIAN=lintian
#         -P check_debian_package.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${OUTPUT_DIR})
execute_process(COMMAND ${CPACK} --config ${BUILD_DIR}/CPackConfig.cmake -B ${OUTPUT_DIR}
                RESULT_VARIABLE cpack_result OUTPUT_VARIABLE cpack_output ERROR_VARIABLE cpack_output)
if(NOT cpack_result EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${cpack_output}")
endif()
file(GLOB packages ${OUTPUT_DIR}/velloran-simulator_*.deb)
list(LENGTH packages package_count)
if(NOT package_count EQUAL 1)
  message(FATAL_ERROR "expected one velloran-simulator .deb in ${OUTPUT_DIR}, found: ${packages}")
endif()

execute_process(COMMAND dpkg-deb --field ${packages} Depends OUTPUT_VARIABLE depends
                RESULT_VARIABLE field_result)
execute_process(COMMAND dpkg-deb --contents ${packages} OUTPUT_VARIABLE contents
                RESULT_VARIABLE contents_result)
if(NOT field_result EQUAL 0 OR NOT contents_result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb cannot read ${packages}")
endif()

set(failures)
# Without these a fresh machine would install the package and fail to start it; the SVG
# library draws the window icon.
string(STRIP "${depends}" depends)
string(REGEX REPLACE " *\\([^)]*\\)" "" depends_names "${depends}")
string(REPLACE ", " ";" depends_names "${depends_names}")
foreach(library libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libstdc++6)
  if(NOT library IN_LIST depends_names)
    list(APPEND failures "Depends lacks ${library}: ${depends}")
  endif()
endforeach()
foreach(path
    ./usr/bin/velloran-simulator
    ./usr/share/applications/${APP_ID}.desktop
    ./usr/share/metainfo/${APP_ID}.metainfo.xml
    ./usr/share/icons/hicolor/scalable/apps/${APP_ID}.svg
    ./usr/share/icons/hicolor/48x48/apps/${APP_ID}.png
    ./usr/share/man/man1/velloran-simulator.1.gz
    ./usr/share/doc/velloran-simulator/changelog.gz
    ./usr/share/doc/velloran-simulator/copyright
    ./usr/share/lintian/overrides/velloran-simulator)
  string(FIND "${contents}" " ${path}\n" found)
  if(found EQUAL -1)
    list(APPEND failures "package lacks ${path}")
  endif()
endforeach()
# Everything lies under /usr, so removing the package leaves nothing elsewhere.
string(REGEX MATCHALL " \\./[^\n]*" entries "${contents}")
foreach(entry IN LISTS entries)
  if(NOT entry MATCHES "^ \\./usr/")
    list(APPEND failures "package installs outside /usr:${entry}")
  endif()
endforeach()

# Every tag lintian shows fails, down to the pedantic ones: the maintainer's address, the
# changelog, the copyright file, the manual pages and the hardening flags stay mended. The
# package's own overrides keep two captions' spelling.
execute_process(COMMAND ${LINTIAN} --pedantic --display-info --fail-on error,warning,info,pedantic
                        ${packages}
                RESULT_VARIABLE lintian_result OUTPUT_VARIABLE lintian_output
                ERROR_VARIABLE lintian_errors)
if(NOT lintian_result EQUAL 0)
  string(STRIP "${lintian_output}${lintian_errors}" lintian_output)
  list(APPEND failures "lintian (exit ${lintian_result}):\n${lintian_output}")
endif()

# Where the programs make no call whose buffer size the compiler knows, lintian cannot
# tell a fortified binary from one built without the checks, and the overrides say so;
# the compile commands tell instead. Every source of the project is built with the
# checked functions and the stack protector.
if(EXPECT_FORTIFY)
  file(READ ${COMPILE_COMMANDS} commands)
  string(JSON command_count LENGTH "${commands}")
  set(checked 0)
  math(EXPR last "${command_count} - 1")
  foreach(index RANGE ${last})
    string(JSON source GET "${commands}" ${index} file)
    if(NOT source MATCHES "^${SOURCE_DIR}/src/")
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    string(JSON command GET "${commands}" ${index} command)
    foreach(flag -D_FORTIFY_SOURCE=2 -fstack-protector-strong)
      string(FIND "${command}" " ${flag} " at)
      if(at EQUAL -1)
        list(APPEND failures "${source} is compiled without ${flag}")
      endif()
    endforeach()
  endforeach()
  if(checked EQUAL 0)
    list(APPEND failures "${COMPILE_COMMANDS} names no source under ${SOURCE_DIR}/src")
  endif()
endif()

if(failures)
  list(JOIN failures "\n  " report)
  message(FATAL_ERROR "${packages}:\n  ${report}")
endif()
message(STATUS "${packages}: depends on ${depends}")
