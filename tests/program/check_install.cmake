# Installs the build into a fresh prefix and runs the installed programs.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DDIGITS=... -P check_install.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
  OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
set(ROOT "${PREFIX}")
include(${CMAKE_CURRENT_LIST_DIR}/installed_tree.cmake)
