# Writes the binary dictionary from its text source and compares it with the shipped file.
execute_process(COMMAND "${TOOL}" "${SOURCE}" "${OUTPUT}" RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "make_binary_dictionary failed on ${SOURCE}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUTPUT}" "${SHIPPED}"
  RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "${SHIPPED} is not what ${SOURCE} gives: regenerate it with "
    "make_binary_dictionary ${SOURCE} ${SHIPPED}")
endif()
