# Runs PROGRAM with LOCALE and compares what it prints with the file EXPECTED.
execute_process(COMMAND "${PROGRAM}" "${LOCALE}" OUTPUT_VARIABLE output RESULT_VARIABLE status)
file(READ "${EXPECTED}" expected)
if(NOT status EQUAL 0 OR NOT output STREQUAL expected)
  message(FATAL_ERROR "exit ${status}, printed:\n${output}\nexpected (exit 0):\n${expected}")
endif()
