# Makes one manual page with help2man from PROGRAM's --help and --version and the sections of
# INCLUDE. Where INCLUDE describes the program itself, the one-line summary under the usage
# line of --help is left out of the page: it would only say again, shorter, what the page's
# description has just said.
# cmake -DHELP2MAN=... -DPROGRAM=... -DINCLUDE=... -DOUTPUT=... -P man_page.cmake
execute_process(COMMAND ${HELP2MAN} --no-info --include ${INCLUDE} --output ${OUTPUT} ${PROGRAM}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed for ${PROGRAM}")
endif()
file(READ ${INCLUDE} sections)
if(NOT sections MATCHES "\\[DESCRIPTION\\]")
  return()
endif()
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help)
string(REGEX MATCH "^[^\n]*\n([^\n]+)\n" ignored "${help}")
set(summary "${CMAKE_MATCH_1}")
# As help2man writes it: every "-" escaped.
string(REPLACE "-" "\\-" summary "${summary}")
file(READ ${OUTPUT} page)
string(FIND "${page}" "\n${summary}\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the summary '${summary}' of ${PROGRAM} is not in its page")
endif()
string(REPLACE "\n${summary}\n" "\n" page "${page}")
file(WRITE ${OUTPUT} "${page}")
