# Makes a Wine prefix unless it is there (the registry is saved when the
# prefix's wineserver ends). What Wine says goes to a log beside it; a boot
# that fails is tried once more from nothing, and a second failure ends
# with Wine's own words.
function(quellox_boot_wine_prefix prefix)
  if(EXISTS ${prefix}/system.reg)
    return()
  endif()
  set(log ${prefix}.log)
  set(wine_run ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/wine-run)
  foreach(attempt 1 2)
    execute_process(COMMAND ${wine_run} ${prefix} wineserver --kill OUTPUT_QUIET ERROR_QUIET)
    file(REMOVE_RECURSE ${prefix})
    execute_process(COMMAND ${wine_run} ${prefix} wineboot --init
                    INPUT_FILE /dev/null OUTPUT_FILE ${log} ERROR_FILE ${log}
                    RESULT_VARIABLE booted TIMEOUT 600)
    execute_process(COMMAND ${wine_run} ${prefix} wineserver --wait OUTPUT_QUIET ERROR_QUIET)
    if(booted EQUAL 0 AND EXISTS ${prefix}/system.reg)
      return()
    endif()
  endforeach()
  set(said "")
  if(EXISTS ${log})
    file(READ ${log} said)
  endif()
  message(FATAL_ERROR "Wine could not make its prefix ${prefix} (wineboot: ${booted}); it said:\n${said}\n"
                      "Configure with -DQUELLOX_TESTS=OFF -DCMAKE_CROSSCOMPILING_EMULATOR= to build the Windows "
                      "programs alone.")
endfunction()
