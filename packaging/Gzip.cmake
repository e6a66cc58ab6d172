# SPDX-License-Identifier: MIT
# cmake -DINPUT=file -DOUTPUT=file.gz -P Gzip.cmake: gzip -9n, as Debian policy asks for
# compressed documentation.
execute_process(COMMAND gzip -9 -n -c ${INPUT} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "gzip ${INPUT} failed: ${status}")
endif()
