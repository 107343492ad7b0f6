# The Debian package of both programs, with their man pages and the copyright
# file: `cpack -G DEB --config BUILD/CPackConfig.cmake` makes
# BUILD/pi-digits_VERSION_ARCH.deb, in the build folder from wherever it runs
# (`cpack -B DIR` puts it in DIR). Its dependencies are worked out from the
# programs by dpkg-shlibdeps (dpkg-dev). lintian finds nothing to say of it,
# and every build of one commit gives it to the byte: its times are those of
# the commit (see source_date.cmake).
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
pi_gzip(packaging/changelog ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The time of the changelog's newest entry, in seconds since 1970: the
# package's times where there is no git history to take them from.
function(pi_changelog_time variable)
  file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
  if(NOT trailer MATCHES ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ([0-9]+):([0-9]+):([0-9]+) ([-+])([0-9][0-9])([0-9][0-9])$")
    message(FATAL_ERROR "packaging/changelog's newest entry has no date as Debian writes it: ${trailer}")
  endif()
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND months ${CMAKE_MATCH_2} month)
  # The days are counted in years that start in March, so that the leap day
  # comes last in its year.
  if(month LESS 2)
    math(EXPR year "${CMAKE_MATCH_3} - 1")
    math(EXPR month "${month} + 10")
  else()
    set(year ${CMAKE_MATCH_3})
    math(EXPR month "${month} - 2")
  endif()
  math(EXPR days "365 * ${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + (153 * ${month} + 2) / 5
    + ${CMAKE_MATCH_1} - 1 - 719468")
  math(EXPR time "${days} * 86400 + ${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}
    - ${CMAKE_MATCH_7}1 * (${CMAKE_MATCH_8} * 60 + ${CMAKE_MATCH_9}) * 60")
  set(${variable} ${time} PARENT_SCOPE)
endfunction()

pi_changelog_time(CPACK_PI_CHANGELOG_TIME)
set(CPACK_PI_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/source_date.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pi-digits)
set(CPACK_PACKAGE_VENDOR "The pi-digits developers")
set(CPACK_PACKAGE_CONTACT "The pi-digits developers <pi-digits@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "print the decimal digits of pi")
set(CPACK_PACKAGE_DESCRIPTION "Two small console programs that print the decimal digits of pi.
pi-series prints 3. and up to 94835 decimals, summed from four arctangent
series in binary fixed point, with a progress line on standard error.
pi-spigot prints the first 8865 digits, four at a time as they are found,
by the spigot algorithm of Rabinowitz and Wagon in base 10000.")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Neither the package nor cpack's scratch folder _CPack_Packages/ lands in the
# folder that cpack is run from, which may be the source tree.
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)
