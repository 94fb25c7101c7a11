# Renders a manual page at 80 columns with groff's warnings on; any warning
# or an empty page fails. Expects MAN and PAGE. Without man the test is
# skipped, or fails where every tool is needed (QUELLOX_EVERY_TOOL).
if(NOT EXISTS "${MAN}")
  if("$ENV{QUELLOX_EVERY_TOOL}" STREQUAL "")
    message("skipped: needs man (man-db), which is not installed")
    return()
  endif()
  message(FATAL_ERROR "needs man (man-db), which is not installed")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E env MANWIDTH=80 "${MAN}" --warnings -l "${PAGE}"
                RESULT_VARIABLE result OUTPUT_VARIABLE page ERROR_VARIABLE warnings)
if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "man -l ${PAGE} (${result}):\n${warnings}")
endif()
if(NOT page MATCHES "NAME.*SYNOPSIS.*DESCRIPTION.*EXIT STATUS")
  message(FATAL_ERROR "man -l ${PAGE} renders no complete page:\n${page}")
endif()
