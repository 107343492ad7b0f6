# Runs lintian on the package that check_package.cmake made: it must print
# nothing at its default level, no error and no warning. Where lintian is
# missing it says so, and the test is skipped.
#   cmake -DLINTIAN=... -DSCRATCH=... -P check_lintian.cmake
if(NOT LINTIAN)
  message("lintian not found: the package is not checked with it (on Debian, the package lintian)")
  return()
endif()
file(GLOB package "${SCRATCH}/first/pi-digits_*.deb")
list(LENGTH package count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${count} packages named pi-digits in ${SCRATCH}/first")
endif()
# lintian's note that it runs as root goes to standard error, its tags to
# standard output.
execute_process(COMMAND ${LINTIAN} ${package} OUTPUT_VARIABLE tags ERROR_VARIABLE log RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT tags STREQUAL "")
  message(FATAL_ERROR "lintian ${package} gave status ${status}:\n${tags}${log}")
endif()
