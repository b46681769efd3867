# Runs RUN twice, with the maths library free to use AVX2 and FMA and with both
# taken away, and fails unless the two outputs are byte-identical. Skipped where
# the library takes the same code either way (a processor without FMA).
set(tunables "GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA")
execute_process(COMMAND ${RUN} --library OUTPUT_VARIABLE library_own RESULT_VARIABLE rc1)
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${tunables} ${RUN} --library
                OUTPUT_VARIABLE library_plain RESULT_VARIABLE rc2)
if(NOT rc1 EQUAL 0 OR NOT rc2 EQUAL 0)
  message(FATAL_ERROR "the digest run failed: ${rc1} ${rc2}")
endif()
if(library_own STREQUAL library_plain)
  message("SKIPPED: the maths library takes the same path without AVX2 and FMA here")
  return()
endif()

execute_process(COMMAND ${RUN} OUTPUT_FILE ${WORK_DIR}/own_path.txt RESULT_VARIABLE rc3)
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${tunables} ${RUN}
                OUTPUT_FILE ${WORK_DIR}/plain_path.txt RESULT_VARIABLE rc4)
if(NOT rc3 EQUAL 0 OR NOT rc4 EQUAL 0)
  message(FATAL_ERROR "the seeded run failed: ${rc3} ${rc4}")
endif()
file(SIZE ${WORK_DIR}/own_path.txt size)
if(size LESS 1000)
  message(FATAL_ERROR "the seeded run printed only ${size} bytes")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/own_path.txt
                        ${WORK_DIR}/plain_path.txt RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "the seeded run differs without AVX2 and FMA")
endif()
