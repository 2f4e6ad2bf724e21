# Installing the framework for applications: the public headers under include/velto, the
# shared library with its version, the framework's resources, a CMake package (velto::velto)
# and a pkg-config file. The system libraries both of them name are read from the
# subsystem targets, so a library added to a subsystem is carried into them.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VELTO_INSTALL_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}/velto")
set(VELTO_INSTALL_RESOURCESDIR "${CMAKE_INSTALL_DATADIR}/velto/resources")
set(VELTO_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/velto")

# The installed library finds its resources from where it lies; the build tree keeps the
# source tree's folder (see cf_bundle.cpp).
function(velto_resources_relative_to_library out)
  file(RELATIVE_PATH relative "${CMAKE_INSTALL_FULL_LIBDIR}"
       "${CMAKE_INSTALL_FULL_DATADIR}/velto/resources")
  set(${out} "${relative}" PARENT_SCOPE)
endfunction()

# Walks the link libraries of the targets and their project dependencies, gathering the
# pkg-config checks (by their variable prefix), CMake packages and plain libraries behind them.
function(velto_collect_system_dependencies out_prefixes out_packages out_plain)
  set(pending ${ARGN})
  set(seen "")
  set(prefixes "")
  set(packages "")
  set(plain "")
  while(pending)
    list(POP_FRONT pending target)
    if(target IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${target})
    get_target_property(libraries ${target} LINK_LIBRARIES)
    if(NOT libraries)
      continue()
    endif()
    foreach(library IN LISTS libraries)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" library "${library}")
      if(library MATCHES "^PkgConfig::(.+)$")
        list(APPEND prefixes ${CMAKE_MATCH_1})
      elseif(library STREQUAL "Threads::Threads")
        list(APPEND packages Threads)
      elseif(TARGET ${library})
        get_target_property(imported ${library} IMPORTED)
        if(imported)
          message(FATAL_ERROR "velto: ${target} links ${library}, which the installed package "
                              "cannot find again: link it through pkg_check_modules(IMPORTED_TARGET)")
        endif()
        list(APPEND pending ${library})
      elseif(NOT library MATCHES "^\\$<")
        list(APPEND plain ${library})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES prefixes)
  list(REMOVE_DUPLICATES packages)
  list(REMOVE_DUPLICATES plain)
  set(${out_prefixes} "${prefixes}" PARENT_SCOPE)
  set(${out_packages} "${packages}" PARENT_SCOPE)
  set(${out_plain} "${plain}" PARENT_SCOPE)
endfunction()

# The modules a pkg_check_modules(<prefix> ...) call asked for.
function(velto_pkg_config_modules prefix out)
  set(arguments "${__pkg_config_arguments_${prefix}}")
  if(NOT arguments)
    message(FATAL_ERROR "velto: no pkg-config check is known under the prefix ${prefix}")
  endif()
  list(REMOVE_ITEM arguments REQUIRED QUIET IMPORTED_TARGET GLOBAL NO_CMAKE_PATH
       NO_CMAKE_ENVIRONMENT_PATH)
  set(${out} "${arguments}" PARENT_SCOPE)
endfunction()

# velto_install(<library target> PARTS <subsystem targets...>)
function(velto_install library)
  cmake_parse_arguments(ARG "" "" "PARTS" ${ARGN})
  velto_collect_system_dependencies(prefixes packages plain ${ARG_PARTS})

  set(find_lines "")
  set(pc_modules "")
  set(interface "")
  if(prefixes)
    string(APPEND find_lines "find_dependency(PkgConfig)\n")
  endif()
  foreach(prefix IN LISTS prefixes)
    velto_pkg_config_modules(${prefix} modules)
    list(JOIN modules " " module_text)
    string(APPEND find_lines
      "if(NOT TARGET PkgConfig::${prefix})\n"
      "  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${module_text})\n"
      "  if(NOT ${prefix}_FOUND)\n"
      "    set(velto_FOUND FALSE)\n"
      "    set(velto_NOT_FOUND_MESSAGE \"velto needs the pkg-config modules ${module_text}\")\n"
      "    return()\n"
      "  endif()\n"
      "endif()\n")
    list(APPEND pc_modules ${modules})
    list(APPEND interface PkgConfig::${prefix})
  endforeach()
  foreach(package IN LISTS packages)
    string(APPEND find_lines "find_dependency(${package})\n")
    list(APPEND interface ${package}::${package})
  endforeach()
  list(APPEND interface ${plain})
  list(REMOVE_DUPLICATES pc_modules)

  target_include_directories(${library} INTERFACE
    "$<INSTALL_INTERFACE:${VELTO_INSTALL_INCLUDEDIR}>")
  target_compile_features(${library} INTERFACE cxx_std_20)
  foreach(dependency IN LISTS interface)
    target_link_libraries(${library} INTERFACE "$<INSTALL_INTERFACE:${dependency}>")
  endforeach()

  install(TARGETS ${library} EXPORT veltoTargets
    LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}"
    ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}"
    RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  install(EXPORT veltoTargets NAMESPACE velto:: DESTINATION "${VELTO_INSTALL_CMAKEDIR}")

  set(VELTO_FIND_DEPENDENCIES "${find_lines}")
  configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/veltoConfig.cmake.in"
    "${PROJECT_BINARY_DIR}/veltoConfig.cmake" INSTALL_DESTINATION "${VELTO_INSTALL_CMAKEDIR}")
  write_basic_package_version_file("${PROJECT_BINARY_DIR}/veltoConfigVersion.cmake"
    COMPATIBILITY SameMinorVersion)
  install(FILES "${PROJECT_BINARY_DIR}/veltoConfig.cmake"
                "${PROJECT_BINARY_DIR}/veltoConfigVersion.cmake"
          DESTINATION "${VELTO_INSTALL_CMAKEDIR}")

  # pkg-config: the headers need none of the system libraries, so they are private.
  list(JOIN pc_modules ", " VELTO_PC_REQUIRES_PRIVATE)
  string(REGEX REPLACE "([<>=]+)" " \\1 " VELTO_PC_REQUIRES_PRIVATE "${VELTO_PC_REQUIRES_PRIVATE}")
  set(VELTO_PC_LIBS_PRIVATE "")
  if("Threads" IN_LIST packages)
    string(APPEND VELTO_PC_LIBS_PRIVATE " -pthread")
  endif()
  foreach(item IN LISTS plain)
    string(APPEND VELTO_PC_LIBS_PRIVATE " -l${item}")
  endforeach()
  string(STRIP "${VELTO_PC_LIBS_PRIVATE}" VELTO_PC_LIBS_PRIVATE)
  # Paths from the file's own folder, so that a prefix given to cmake --install holds.
  set(pc_dir "${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig")
  file(RELATIVE_PATH VELTO_PC_PREFIX "${pc_dir}" "${CMAKE_INSTALL_PREFIX}")
  string(REGEX REPLACE "/$" "" VELTO_PC_PREFIX "\${pcfiledir}/${VELTO_PC_PREFIX}")
  file(RELATIVE_PATH VELTO_PC_LIBDIR "${CMAKE_INSTALL_PREFIX}" "${CMAKE_INSTALL_FULL_LIBDIR}")
  file(RELATIVE_PATH VELTO_PC_INCLUDEDIR "${CMAKE_INSTALL_PREFIX}"
       "${CMAKE_INSTALL_FULL_INCLUDEDIR}/velto")
  file(RELATIVE_PATH VELTO_PC_RESOURCESDIR "${CMAKE_INSTALL_PREFIX}"
       "${CMAKE_INSTALL_FULL_DATADIR}/velto/resources")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/velto.pc.in" "${PROJECT_BINARY_DIR}/velto.pc" @ONLY)
  install(FILES "${PROJECT_BINARY_DIR}/velto.pc" DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")

  # Headers: every public header below each subsystem's include root, tests left out.
  set(roots
    "platform/include/platform=platform"
    "src/common/generic=generic"
    "textlib/include/korvan=korvan"
    "textlib/korvan_private=korvan_private"
    "controls=controls"
    "layout=layout"
    "wizard=wizard"
    "src/macintosh/autoproxy_support=autoproxy_support")
  foreach(root IN LISTS roots)
    string(REPLACE "=" ";" pair "${root}")
    list(GET pair 0 source)
    list(GET pair 1 destination)
    install(DIRECTORY "${PROJECT_SOURCE_DIR}/${source}/"
      DESTINATION "${VELTO_INSTALL_INCLUDEDIR}/${destination}"
      FILES_MATCHING PATTERN "*.h"
      PATTERN "tests" EXCLUDE)
  endforeach()

  install(DIRECTORY "${PROJECT_SOURCE_DIR}/resources/"
          DESTINATION "${VELTO_INSTALL_RESOURCESDIR}")
endfunction()
