# Warnings for every target of the project; errors unless VELTO_WERROR is off.
set(VELTO_WARNING_FLAGS -Wall -Wextra -Wno-unused-parameter -Wshadow=local)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(VELTO_WARNING_FLAGS -Wall -Wextra -Wno-unused-parameter)
endif()
if(VELTO_WERROR)
  list(APPEND VELTO_WARNING_FLAGS -Werror)
endif()

function(velto_warnings target)
  target_compile_options(${target} PRIVATE ${VELTO_WARNING_FLAGS})
endfunction()
