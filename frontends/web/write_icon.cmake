# Runs the icon writer (a Node.js program) into OUT: cmake -DNODE= -DTOOL= -DOUT= -P write_icon.cmake
execute_process(COMMAND ${NODE} ${TOOL} OUTPUT_FILE ${OUT}.new RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the icon writer failed: ${status}")
endif()
file(RENAME ${OUT}.new ${OUT})
