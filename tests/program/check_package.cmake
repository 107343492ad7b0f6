# Makes the Debian package of the build twice, a second apart, in two scratch
# folders, the second with the scratch folder as the working folder: the two
# must be the same to the byte, with the times that the project gives them
# (SOURCE_DATE_EPOCH is taken out of cpack's environment). Then checks the
# package's fields and that no file of it names the folders HIDDEN_FOLDERS
# (the build and the source folder), unpacks it into the scratch folder (it
# installs nothing into the system) and runs the programs from there. The
# package stays in SCRATCH/first.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DHIDDEN_FOLDERS=... -DCPACK=... -DDPKG_DEB=... -DSCRATCH=...
#     -DDIGITS=... -P check_package.cmake
file(REMOVE_RECURSE "${SCRATCH}")

# Makes the package in SCRATCH/NAME, cpack run from the folder given, and
# sets NAME to its path.
function(make_package name working_folder)
  set(folder "${SCRATCH}/${name}")
  file(MAKE_DIRECTORY "${folder}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=SOURCE_DATE_EPOCH
      ${CPACK} -G DEB -B "${folder}" --config "${BUILD_DIR}/CPackConfig.cmake"
    WORKING_DIRECTORY "${working_folder}" OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
  file(GLOB package "${folder}/pi-digits_*.deb")
  list(LENGTH package count)
  if(NOT status EQUAL 0 OR NOT count EQUAL 1)
    message(FATAL_ERROR "cpack gave status ${status} and ${count} packages named pi-digits:\n${log}")
  endif()
  set(${name} ${package} PARENT_SCOPE)
endfunction()

make_package(first "${BUILD_DIR}")
execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
make_package(second "${SCRATCH}")
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${first} ${second} RESULT_VARIABLE differ)
if(differ)
  execute_process(COMMAND ${DPKG_DEB} --contents ${first} OUTPUT_VARIABLE first_files)
  execute_process(COMMAND ${DPKG_DEB} --contents ${second} OUTPUT_VARIABLE second_files)
  message(FATAL_ERROR "two packages of the build differ:\n${first_files}\nand\n${second_files}")
endif()

file(STRINGS "${SOURCE_DIR}/packaging/changelog" entry LIMIT_COUNT 1)
string(REGEX MATCH "\\(([^)]+)\\)" version "${entry}")
set(version "${CMAKE_MATCH_1}")
string(REPLACE "." "\\." version_pattern "${version}")
execute_process(COMMAND ${DPKG_DEB} --field ${first} Package Version Depends Description
  OUTPUT_VARIABLE fields RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT fields MATCHES "Package: pi-digits\n"
   OR NOT fields MATCHES "Version: ${version_pattern}\n" OR NOT fields MATCHES "Depends: [^\n]*libc6"
   OR NOT fields MATCHES "Description: [^\n]+\n [^\n]+")
  message(FATAL_ERROR "the package's fields are not as they should be (its version is the changelog's,"
    " ${version}):\n${fields}")
endif()

execute_process(COMMAND ${DPKG_DEB} -x ${first} "${SCRATCH}/root" RESULT_VARIABLE status)
execute_process(COMMAND ${DPKG_DEB} -e ${first} "${SCRATCH}/control" RESULT_VARIABLE control_status)
if(NOT status EQUAL 0 OR NOT control_status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x gave status ${status}, dpkg-deb -e ${control_status}")
endif()
file(GLOB_RECURSE files "${SCRATCH}/root/*" "${SCRATCH}/control/*")
foreach(file ${files})
  file(STRINGS ${file} text)
  foreach(folder ${HIDDEN_FOLDERS})
    string(FIND "${text}" "${folder}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${file} of the package names the folder ${folder}")
    endif()
  endforeach()
endforeach()

set(ROOT "${SCRATCH}/root/usr")
include(${CMAKE_CURRENT_LIST_DIR}/installed_tree.cmake)
