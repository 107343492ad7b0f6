# Makes the Debian package of the build, unpacks it into a scratch folder (it
# installs nothing into the system) and runs the programs from there.
#   cmake -DBUILD_DIR=... -DCPACK=... -DDPKG_DEB=... -DSCRATCH=... -DDIGITS=... -P check_package.cmake
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
execute_process(COMMAND ${CPACK} -G DEB -B "${SCRATCH}" --config "${BUILD_DIR}/CPackConfig.cmake"
  OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
file(GLOB packages "${SCRATCH}/pi-digits_*.deb")
list(LENGTH packages count)
if(NOT status EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack gave status ${status} and ${count} packages named pi-digits:\n${log}")
endif()

execute_process(COMMAND ${DPKG_DEB} --field ${packages} Package Depends Description
  OUTPUT_VARIABLE fields RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT fields MATCHES "Package: pi-digits\n" OR NOT fields MATCHES "Depends: [^\n]*libc6"
   OR NOT fields MATCHES "Description: [^\n]+\n [^\n]+")
  message(FATAL_ERROR "the package's fields are not as they should be:\n${fields}")
endif()

execute_process(COMMAND ${DPKG_DEB} -x ${packages} "${SCRATCH}/root" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x failed: ${status}")
endif()
set(ROOT "${SCRATCH}/root/usr")
include(${CMAKE_CURRENT_LIST_DIR}/installed_tree.cmake)
