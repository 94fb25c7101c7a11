# How the build runs Windows programs under Wine: quiet, without a display,
# in a prefix of the build's own, and with file names in UTF-8 whatever the
# caller's locale (under the C locale Wine cannot make a name like
# "Käyttäjät" on the Linux side).
function(quellox_wine_command wine prefix result)
  set(${result} env -u DISPLAY LC_ALL=C.UTF-8 WINEPREFIX=${prefix} WINEDEBUG=-all ${wine} PARENT_SCOPE)
endfunction()

# Makes the prefix unless it is there (the registry is saved when the
# prefix's wineserver ends). What Wine says goes to a log beside it; a boot
# that fails is tried once more from nothing, and a second failure ends
# with Wine's own words.
function(quellox_boot_wine_prefix wine wineserver prefix)
  if(EXISTS ${prefix}/system.reg)
    return()
  endif()
  quellox_wine_command(${wine} ${prefix} wine_command)
  set(log ${prefix}.log)
  foreach(attempt 1 2)
    execute_process(COMMAND env WINEPREFIX=${prefix} ${wineserver} --kill OUTPUT_QUIET ERROR_QUIET)
    file(REMOVE_RECURSE ${prefix})
    execute_process(COMMAND ${wine_command} wineboot --init
                    INPUT_FILE /dev/null OUTPUT_FILE ${log} ERROR_FILE ${log}
                    RESULT_VARIABLE booted TIMEOUT 600)
    execute_process(COMMAND env WINEPREFIX=${prefix} ${wineserver} --wait OUTPUT_QUIET ERROR_QUIET)
    if(booted EQUAL 0 AND EXISTS ${prefix}/system.reg)
      return()
    endif()
  endforeach()
  set(said "")
  if(EXISTS ${log})
    file(READ ${log} said)
  endif()
  message(FATAL_ERROR "Wine could not make its prefix ${prefix} (wineboot: ${booted}); it said:\n${said}\n"
                      "Configure with -DQUELLOX_WINE=OFF to build the Windows programs without their tests.")
endfunction()
