# systemd-analyze verify on the nightly job's units as the package installs
# them, in a root of the test's own: the system's units beside them (the
# targets they are ordered after) and an executable where ExecStart names
# the program, which the installed package's test runs for real. A unit
# passes with nothing said: verify ends with 0 on an unknown key or a value
# it cannot parse, and only warns. Without systemd-analyze the test is
# skipped, or fails where every tool is needed (QUELLOX_EVERY_TOOL).
# Expects SYSTEMD_ANALYZE, SOURCE_DIR and WORK_DIR (a scratch directory).
if(NOT EXISTS "${SYSTEMD_ANALYZE}")
  if("$ENV{QUELLOX_EVERY_TOOL}" STREQUAL "")
    message("skipped: needs systemd-analyze (systemd), which is not installed")
    return()
  endif()
  message(FATAL_ERROR "needs systemd-analyze (systemd), which is not installed")
endif()

set(unit_dir usr/lib/systemd/system)
set(units quellox-nightly.service quellox-nightly.timer)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/${unit_dir} ${WORK_DIR}/usr/bin)
foreach(system_dir /usr/lib/systemd/system /lib/systemd/system)
  if(IS_DIRECTORY ${system_dir})
    file(COPY ${system_dir}/ DESTINATION ${WORK_DIR}/${unit_dir})
    break()
  endif()
endforeach()
set(installed_units)
foreach(unit ${units})
  file(COPY_FILE ${SOURCE_DIR}/packaging/systemd/${unit} ${WORK_DIR}/${unit_dir}/${unit})
  list(APPEND installed_units /${unit_dir}/${unit})
endforeach()
file(WRITE ${WORK_DIR}/usr/bin/quellox-nightly "#!/bin/sh\n")
file(CHMOD ${WORK_DIR}/usr/bin/quellox-nightly PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
           GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The manual page is the installed package's test's to find.
execute_process(COMMAND ${SYSTEMD_ANALYZE} verify --man=no --root=${WORK_DIR} ${installed_units}
                RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT result EQUAL 0 OR NOT said STREQUAL "")
  message(FATAL_ERROR "systemd-analyze verify ${units} (${result}):\n${said}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
