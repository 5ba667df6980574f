# The native programs that a cross build's tests run (the end-to-end driver
# and its helpers), built from this same source tree in the cross build's own
# folder, native/, at every build of it. A cross build thus never runs a
# driver left there by another build or another commit, and needs no native
# build made first. With LMREPORT_NATIVE_BUILD naming a native build folder
# of this same source tree (the default preset's, say), the programs are
# built there instead, at every build as well, and not compiled once more.
#   add_native_driver(TARGET...)   sets NATIVE_BUILD_DIR
include(ExternalProject)

set(LMREPORT_NATIVE_BUILD "" CACHE PATH
    "A native build folder of this source tree in which to build the tests' native programs")

function(add_native_driver)
  if(LMREPORT_NATIVE_BUILD)
    set(native ${LMREPORT_NATIVE_BUILD})
    if(NOT EXISTS ${native}/CMakeCache.txt)
      message(FATAL_ERROR "LMREPORT_NATIVE_BUILD: ${native} is not a configured build folder")
    endif()
    load_cache(${native} READ_WITH_PREFIX native_ CMAKE_HOME_DIRECTORY CMAKE_TOOLCHAIN_FILE)
    file(REAL_PATH "${native_CMAKE_HOME_DIRECTORY}" native_source)
    file(REAL_PATH "${PROJECT_SOURCE_DIR}" this_source)
    if(NOT native_source STREQUAL this_source)
      message(FATAL_ERROR "LMREPORT_NATIVE_BUILD: ${native} is a build of ${native_source}, "
                          "not of ${this_source}")
    endif()
    if(native_CMAKE_TOOLCHAIN_FILE)
      message(FATAL_ERROR "LMREPORT_NATIVE_BUILD: ${native} is a cross build")
    endif()
    add_custom_target(native_driver ALL
      COMMAND ${CMAKE_COMMAND} --build ${native} --target ${ARGN}
      COMMENT "Building the tests' native programs in ${native}"
      USES_TERMINAL)
    set(NATIVE_BUILD_DIR ${native} PARENT_SCOPE)
    return()
  endif()
  set(native ${CMAKE_BINARY_DIR}/native)
  # Under make, the targets are built by a recursive make that shares the
  # outer build's jobs; elsewhere by cmake --build.
  if(CMAKE_GENERATOR MATCHES "Make")
    set(build_command $(MAKE) -C <BINARY_DIR> ${ARGN})
  else()
    set(build_command ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${ARGN})
  endif()
  ExternalProject_Add(native_driver
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${native}
    PREFIX ${CMAKE_BINARY_DIR}/native-steps
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWARNINGS_AS_ERRORS=${WARNINGS_AS_ERRORS}
    BUILD_COMMAND ${build_command}
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
  set(NATIVE_BUILD_DIR ${native} PARENT_SCOPE)
endfunction()
