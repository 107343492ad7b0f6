# Checks where the programs' compiler- and processor-specific code stands:
#   cmake -DSOURCE_DIR=... [-DCOMPILE_COMMANDS=.../compile_commands.json] -P check_platform_code.cmake
# No source of the programs names any of it but the platform header of its
# folder, pi-series/fraction/limb_platform.h, parallel/thread_platform.h and
# pi-spigot/output_platform.h,
# the table of the levels, parallel/levels.h, which alone says where a build
# holds each, and the vector levels, each in the files named for
# it (pi-spigot/sweep_avx2.h, parallel/lane_doubles_avx512.h and the
# like, every name ending in _avx2, _avx512 or _neon); only files of a platform
# header's folder include it. With COMPILE_COMMANDS (a portable build's),
# every source of the programs must be compiled with PI_PORTABLE_ARITHMETIC,
# and preprocessed as that very command compiles it, none of that code may be
# left in what the project's own files give, kernels included, but for the
# affinity call of the threads.
cmake_minimum_required(VERSION 3.25)
set(names "__x86_64__|__i386__|__aarch64__|__linux__|_WIN32|windows\\.h|__BYTE_ORDER__|__SIZEOF_INT128__|__int128|__builtin_|_addcarry|_subborrow|_mm_|_mm256_|_mm512_|__m256|__m512|__mmask|__asm__|__extension__|__attribute__|#pragma GCC|_Pragma|immintrin")
set(platform_headers "/pi-series/fraction/limb_platform\\.h$|/parallel/thread_platform\\.h$|/pi-spigot/output_platform\\.h$|/parallel/levels\\.h$|/(pi-spigot|pi-series/series|parallel)/[a-z_0-9]*_(avx2|avx512|neon)\\.(h|cpp)$")
file(GLOB_RECURSE sources ${SOURCE_DIR}/pi-series/*.cpp ${SOURCE_DIR}/pi-series/*.h
  ${SOURCE_DIR}/pi-spigot/*.cpp ${SOURCE_DIR}/pi-spigot/*.h ${SOURCE_DIR}/parallel/*.cpp ${SOURCE_DIR}/parallel/*.h)
foreach(source ${sources})
  if(NOT source MATCHES "${platform_headers}")
    file(STRINGS ${source} found REGEX "${names}")
    if(found)
      message(FATAL_ERROR "${source} holds platform code: ${found}")
    endif()
  endif()
  file(STRINGS ${source} includes REGEX "#include \"[^\"]*platform[^\"]*\"")
  if(includes AND NOT source MATCHES "/pi-series/fraction/[^/]*$" AND NOT source MATCHES "/parallel/[^/]*$" AND
     NOT (source MATCHES "/pi-spigot/[^/]*$" AND includes MATCHES "^#include \"output_platform\\.h\"$"))
    message(FATAL_ERROR "${source} includes a platform header from outside its folder: ${includes}")
  endif()
endforeach()

if(NOT COMPILE_COMMANDS)
  return()
endif()
file(READ ${COMPILE_COMMANDS} commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(scratch ${CMAKE_CURRENT_BINARY_DIR}/preprocessed.ii)
set(compiled "")
foreach(i RANGE ${last})
  string(JSON source GET "${commands}" ${i} file)
  if(NOT source MATCHES "^${SOURCE_DIR}/(pi-series|pi-spigot|parallel)/")
    continue()
  endif()
  list(APPEND compiled ${source})
  string(JSON directory GET "${commands}" ${i} directory)
  string(JSON command GET "${commands}" ${i} command)
  separate_arguments(arguments UNIX_COMMAND "${command}")
  if(NOT "-DPI_PORTABLE_ARITHMETIC" IN_LIST arguments)
    message(FATAL_ERROR "${source} is not compiled with PI_PORTABLE_ARITHMETIC: ${command}")
  endif()
  # The same command, preprocessing only. NDEBUG: the standard assert,
  # expanded, holds compiler extensions of its own.
  set(preprocess "")
  set(skip OFF)
  foreach(argument IN LISTS arguments)
    if(skip)
      set(skip OFF)
    elseif(argument STREQUAL "-o")
      set(skip ON)
    elseif(argument STREQUAL "-c")
      list(APPEND preprocess -DNDEBUG -E)
    else()
      list(APPEND preprocess ${argument})
    endif()
  endforeach()
  execute_process(COMMAND ${preprocess} WORKING_DIRECTORY ${directory} OUTPUT_FILE ${scratch} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${source} does not preprocess: ${status}")
  endif()
  # Line markers "# N "file"" tell which file the lines that follow come from.
  file(STRINGS ${scratch} lines)
  set(own OFF)
  foreach(line IN LISTS lines)
    if(line MATCHES "^# [0-9]+ \"([^\"]*)\"")
      string(FIND "${CMAKE_MATCH_1}" "${SOURCE_DIR}/" at)
      if(at EQUAL 0 AND NOT CMAKE_MATCH_1 MATCHES "/parallel/thread_platform\\.h$")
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
# Every source of the programs is among those checked.
foreach(source ${sources})
  if(source MATCHES "\\.cpp$" AND NOT source IN_LIST compiled)
    message(FATAL_ERROR "${source} is not in the compile commands")
  endif()
endforeach()
