# Renders a manual page at 80 columns with groff's warnings on; any warning
# or an empty page fails. Expects MAN and PAGE.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env MANWIDTH=80 "${MAN}" --warnings -l "${PAGE}"
                RESULT_VARIABLE result OUTPUT_VARIABLE page ERROR_VARIABLE warnings)
if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "man -l ${PAGE} (${result}):\n${warnings}")
endif()
if(NOT page MATCHES "NAME.*SYNOPSIS.*DESCRIPTION.*EXIT STATUS")
  message(FATAL_ERROR "man -l ${PAGE} renders no complete page:\n${page}")
endif()
