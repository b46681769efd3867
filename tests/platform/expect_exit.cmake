# Runs PROGRAM with the ;-separated ARGUMENTS and fails unless it exits with CODE
# and its standard error matches ERROR_MATCHES: a shell script sees the exit code,
# so it is checked as a number, not only as a failure.
string(REPLACE "," ";" arguments "${ARGUMENTS}")
execute_process(COMMAND ${PROGRAM} ${arguments} RESULT_VARIABLE code ERROR_VARIABLE err
                OUTPUT_QUIET TIMEOUT 60)
if(NOT code STREQUAL "${CODE}")
  message(FATAL_ERROR "${PROGRAM} ${arguments}: exit ${code}, not ${CODE}\n${err}")
endif()
if(NOT err MATCHES "${ERROR_MATCHES}")
  message(FATAL_ERROR "${PROGRAM} ${arguments}: the message does not say \"${ERROR_MATCHES}\":\n${err}")
endif()
