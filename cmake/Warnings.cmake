# Warnings for every target of the project; errors only when VELTO_WERROR is on (in CI), so
# that a user's first build never stops on a compiler's false alarm.
set(VELTO_WARNING_FLAGS -Wall -Wextra -Wno-unused-parameter -Wshadow=local)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(VELTO_WARNING_FLAGS -Wall -Wextra -Wno-unused-parameter)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 reports overlapping copies inside std::string's own concatenation once it is
  # inlined at -O3; the warning is kept for every other compiler.
  list(APPEND VELTO_WARNING_FLAGS -Wno-restrict)
endif()
if(VELTO_WERROR)
  list(APPEND VELTO_WARNING_FLAGS -Werror)
endif()

function(velto_warnings target)
  target_compile_options(${target} PRIVATE ${VELTO_WARNING_FLAGS})
endfunction()
