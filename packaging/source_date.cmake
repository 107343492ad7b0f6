# Read by cpack before it packages (CPACK_PROJECT_CONFIG_FILE). cpack's
# Debian generator gives every member of the package's archives the time
# SOURCE_DATE_EPOCH and leaves the time out of their gzip headers, when that
# is set in its environment; it is set here, where the environment does not
# set it, to the time of the source's last commit, or without git to that of
# the changelog's newest entry. So two builds of one commit give the same
# package to the byte, wherever and whenever they are made (under one umask:
# the archives' members have the permissions of cpack's own files).
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(time ${CPACK_PI_CHANGELOG_TIME})
  find_program(GIT git)
  if(GIT AND EXISTS ${CPACK_PI_SOURCE_DIR}/.git)
    execute_process(COMMAND ${GIT} -C ${CPACK_PI_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
    if(status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
      set(time ${commit_time})
    endif()
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${time})
endif()
