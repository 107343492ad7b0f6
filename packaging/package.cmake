# The Debian package of both programs, with their man pages and the copyright
# file: `cpack -G DEB --config BUILD/CPackConfig.cmake` makes
# BUILD/pi-digits_VERSION_ARCH.deb, in the build folder from wherever it runs
# (`cpack -B DIR` puts it in DIR). Its dependencies are worked out from the
# programs by dpkg-shlibdeps (dpkg-dev).
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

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
