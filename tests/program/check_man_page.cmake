# Renders one man page as man(1) would on a terminal of 80 columns and fails
# on any warning of groff. Its header must name the project and its version;
# DISPLAYED, where given, is a line that the page must show whole, as a
# display that no width breaks (groff's minus signs read as hyphens).
#   cmake -DGROFF=... -DPAGE=... -DVERSION=... [-DDISPLAYED=...] -P check_man_page.cmake
file(STRINGS ${PAGE} header REGEX "^\\.TH " LIMIT_COUNT 1)
string(REPLACE "." "\\." version_pattern "${VERSION}")
if(NOT header MATCHES " \"pi-digits ${version_pattern}\" ")
  message(FATAL_ERROR "${PAGE}: its header does not name version ${VERSION}: ${header}")
endif()
execute_process(COMMAND ${GROFF} -ww -man -Tutf8 -rLL=80n ${PAGE}
  OUTPUT_VARIABLE text ERROR_VARIABLE warnings RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "${PAGE}: groff status ${status}\n${warnings}")
endif()
# Bold text comes overstruck, each letter, a backspace and the letter again.
string(ASCII 8 backspace)
string(REGEX REPLACE ".${backspace}" "" text "${text}")
# No word is hyphenated at a line's end: groff draws that hyphen as U+2010 (in
# UTF-8 the bytes below), a hyphen of the text as "-".
string(ASCII 226 128 144 hyphen)
string(REGEX MATCH "[^\n]*${hyphen}\n" hyphenated "${text}")
if(hyphenated)
  message(FATAL_ERROR "${PAGE}: a word is hyphenated: ${hyphenated}")
endif()
foreach(section NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES NOTES)
  string(FIND "${text}" "\n${section}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE}: no section ${section}")
  endif()
endforeach()
if(DEFINED DISPLAYED)
  string(ASCII 226 136 146 minus)
  string(REPLACE "${minus}" "-" plain "${text}")
  string(FIND "${plain}" "\n       ${DISPLAYED}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE}: the line ${DISPLAYED} is not shown whole")
  endif()
endif()
