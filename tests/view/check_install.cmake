# Installs the build into a fresh prefix and checks that the programs and
# their manual pages land in the usual places and that the programs run.
# Expects BUILD_DIR, PREFIX and MANUAL, the generated quellox(1).
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${log}")
endif()

foreach(installed bin/quellox bin/quellox-view bin/quellox-top bin/quellox-nightly share/man/man1/quellox.1
                  share/man/man1/quellox-view.1 share/man/man1/quellox-top.1 share/man/man1/quellox-nightly.1)
  if(NOT EXISTS "${PREFIX}/${installed}")
    message(FATAL_ERROR "not installed: ${installed}\n${log}")
  endif()
endforeach()

# The installed page is the generated one, with the table of error places.
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${MANUAL}" "${PREFIX}/share/man/man1/quellox.1"
                RESULT_VARIABLE different)
if(NOT different EQUAL 0)
  message(FATAL_ERROR "the installed quellox.1 is not the generated ${MANUAL}")
endif()

execute_process(COMMAND "${PREFIX}/bin/quellox-view" --help RESULT_VARIABLE result OUTPUT_VARIABLE usage)
if(NOT result EQUAL 0 OR NOT usage MATCHES "^Usage: quellox-view")
  message(FATAL_ERROR "the installed quellox-view does not run: ${result}\n${usage}")
endif()
execute_process(COMMAND "${PREFIX}/bin/quellox" RESULT_VARIABLE result ERROR_VARIABLE console)
if(NOT result EQUAL 0 OR NOT console MATCHES "Usage  : Quellox")
  message(FATAL_ERROR "the installed quellox does not run: ${result}\n${console}")
endif()
execute_process(COMMAND "${PREFIX}/bin/quellox-top" --help RESULT_VARIABLE result OUTPUT_VARIABLE usage)
if(NOT result EQUAL 0 OR NOT usage MATCHES "^Usage  : quellox-top")
  message(FATAL_ERROR "the installed quellox-top does not run: ${result}\n${usage}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
