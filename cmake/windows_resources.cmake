# windows_resources(TARGET DESCRIPTION): gives a Windows program its version
# information and application manifest, both from project().
function(windows_resources target description)
  set(PROGRAM_NAME ${target})
  set(PROGRAM_DESCRIPTION ${description})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/program.manifest.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${target}.exe.manifest @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/program.rc.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc APPEND PROPERTY
               OBJECT_DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${target}.exe.manifest)
endfunction()
