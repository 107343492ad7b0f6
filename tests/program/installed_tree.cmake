# Included with ROOT set to an installed tree (a prefix, or the /usr of an
# unpacked package) and DIGITS to the test data: checks the files and runs
# the programs from there.
set(gzipped share/man/man1/pi-series.1.gz share/man/man1/pi-spigot.1.gz share/doc/pi-digits/changelog.gz)
foreach(file bin/pi-series bin/pi-spigot ${gzipped} share/doc/pi-digits/copyright)
  if(NOT EXISTS "${ROOT}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# gzip'd as `gzip -9n` does: the header (magic, method, flags, time, extra
# flags, system) has no flag (no name), no time, and the best compression.
foreach(file ${gzipped})
  file(READ "${ROOT}/${file}" header LIMIT 10 HEX)
  if(NOT header MATCHES "^1f8b08")
    message(FATAL_ERROR "${file} is not gzip'd")
  elseif(NOT header MATCHES "^1f8b08000000000002")
    message(FATAL_ERROR "${file}'s gzip header holds a name or a time, or not the best compression: ${header}")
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
