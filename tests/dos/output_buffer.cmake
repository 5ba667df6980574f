# Writes the room LMREPORT.COM gathers standard output in when DOS gives it a
# whole segment, as platform_output_buffer finds it: from the end of .bss to
# the stack's room below the segment's top word.
#   cmake -DNM=llvm-nm -DPROGRAM=lmreport -DOUT=output_buffer.txt -P output_buffer.cmake
execute_process(COMMAND ${NM} ${PROGRAM} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} ${PROGRAM} failed")
endif()
foreach(name __bss_end __stack_room)
  if(NOT symbols MATCHES "([0-9a-fA-F]+) [A-Za-z] ${name}\n")
    message(FATAL_ERROR "${PROGRAM} has no symbol ${name}")
  endif()
  math(EXPR ${name} "0x${CMAKE_MATCH_1}")
endforeach()
math(EXPR room "0xFFFE - ${__bss_end} - ${__stack_room}")
file(WRITE ${OUT} "${room}\n")
