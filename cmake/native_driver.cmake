# The native programs that a cross build's tests run (the end-to-end driver
# and its helpers), built from this same source tree in the cross build's own
# folder, native/, at every build of it. A cross build thus never runs a
# driver left there by another build or another commit, and needs no native
# build made first.
#   add_native_driver(TARGET...)   sets NATIVE_BUILD_DIR
include(ExternalProject)

function(add_native_driver)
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
