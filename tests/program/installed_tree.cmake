# Included with ROOT set to an installed tree (a prefix, or the /usr of an
# unpacked package) and DIGITS to the test data: checks the files and runs
# the programs from there.
foreach(file bin/pi-series bin/pi-spigot share/man/man1/pi-series.1.gz share/man/man1/pi-spigot.1.gz
    share/doc/pi-digits/copyright)
  if(NOT EXISTS "${ROOT}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
foreach(page pi-series pi-spigot)
  file(READ "${ROOT}/share/man/man1/${page}.1.gz" magic LIMIT 2 HEX)
  if(NOT magic STREQUAL "1f8b")
    message(FATAL_ERROR "${page}.1.gz is not gzip'd")
  endif()
endforeach()

file(READ "${DIGITS}" pi)
execute_process(COMMAND "${ROOT}/bin/pi-series" 50 OUTPUT_VARIABLE out ERROR_QUIET RESULT_VARIABLE status)
string(SUBSTRING "${pi}" 0 52 expected)
if(NOT status EQUAL 0 OR NOT out STREQUAL expected)
  message(FATAL_ERROR "installed pi-series 50: status ${status}, output '${out}'")
endif()
execute_process(COMMAND "${ROOT}/bin/pi-spigot" OUTPUT_VARIABLE out RESULT_VARIABLE status)
string(SUBSTRING "${pi}" 2 8864 decimals)
if(NOT status EQUAL 0 OR NOT out STREQUAL "3${decimals}")
  message(FATAL_ERROR "installed pi-spigot: status ${status}")
endif()
