# Checks where the programs' compiler- and processor-specific code stands:
#   cmake -DSOURCE_DIR=... [-DCOMPILER=...] -P check_platform_code.cmake
# No source of the programs names any of it but the one platform.h of its
# folder. With COMPILER, each source of the programs is also preprocessed as
# the portable build compiles it, and none of it may be left in what the
# project's own files give.
set(names "__x86_64__|__i386__|__aarch64__|__linux__|_WIN32|windows\\.h|__BYTE_ORDER__|__SIZEOF_INT128__|__int128|__builtin_|_addcarry|_subborrow|_mm_|__asm__|__extension__|__attribute__|#pragma GCC|_Pragma|immintrin")
file(GLOB sources ${SOURCE_DIR}/pi-series/*.cpp ${SOURCE_DIR}/pi-series/*.h
  ${SOURCE_DIR}/pi-spigot/*.cpp ${SOURCE_DIR}/pi-spigot/*.h ${SOURCE_DIR}/parallel/*.cpp ${SOURCE_DIR}/parallel/*.h)
foreach(source ${sources})
  if(NOT source MATCHES "/(pi-series|parallel)/platform\\.h$")
    file(STRINGS ${source} found REGEX "${names}")
    if(found)
      message(FATAL_ERROR "${source} holds platform code: ${found}")
    endif()
  endif()
endforeach()

if(NOT COMPILER)
  return()
endif()
set(scratch ${CMAKE_CURRENT_BINARY_DIR}/preprocessed.ii)
foreach(source ${sources})
  if(NOT source MATCHES "/pi-(series|spigot)/[^/]*\\.cpp$")
    continue()
  endif()
  # NDEBUG: the standard assert, expanded, holds compiler extensions of its own.
  execute_process(COMMAND ${COMPILER} -E -std=c++17 -DNDEBUG -DPI_PORTABLE_ARITHMETIC -I${SOURCE_DIR}/pi-series
    -I${SOURCE_DIR}/pi-spigot -I${SOURCE_DIR}/parallel ${source} OUTPUT_FILE ${scratch} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${source} does not preprocess: ${status}")
  endif()
  # Line markers "# N "file"" tell which file the lines that follow come from.
  file(STRINGS ${scratch} lines)
  set(own OFF)
  foreach(line IN LISTS lines)
    if(line MATCHES "^# [0-9]+ \"([^\"]*)\"")
      string(FIND "${CMAKE_MATCH_1}" "${SOURCE_DIR}/" at)
      if(at EQUAL 0)
        set(own ON)
      else()
        set(own OFF)
      endif()
    elseif(own AND line MATCHES "${names}")
      message(FATAL_ERROR "the portable build of ${source} uses platform code: ${line}")
    endif()
  endforeach()
endforeach()
file(REMOVE ${scratch})
