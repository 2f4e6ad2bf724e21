# A dictionary write that fails part way (here at a file size limit, as on a full disk) leaves
# the previous dictionary whole and nothing else behind.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(target "${WORK_DIR}/setup_wizard.zdct")
file(WRITE "${target}" "the previous dictionary")
# 1 block of 512 bytes; the binary dictionary is larger. The signal is ignored so that the
# write fails with an error instead of ending the tool.
execute_process(COMMAND sh -c "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$1\" \"$2\""
    "${TOOL}" "${SOURCE}" "${target}"
  RESULT_VARIABLE code ERROR_VARIABLE errors)
if(code EQUAL 0)
  message(FATAL_ERROR "make_binary_dictionary answered success for a write that failed")
endif()
if(NOT errors MATCHES "cannot write")
  message(FATAL_ERROR "no error reported: ${errors}")
endif()
file(READ "${target}" kept)
if(NOT kept STREQUAL "the previous dictionary")
  message(FATAL_ERROR "the previous dictionary was damaged: ${kept}")
endif()
file(GLOB left "${WORK_DIR}/*")
list(LENGTH left count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "files left behind: ${left}")
endif()
