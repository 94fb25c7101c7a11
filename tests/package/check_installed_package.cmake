# Installs the amd64 package into this machine with the README's own line
# (apt install, which brings what it needs), run from the root of the
# clone as printed; runs the installed quellox on a
# copy of the sample conference, the installed quellox-top on the same for
# a CSV list, and the installed quellox-view on its bulletin to draw a
# picture; rebuilds the sample conference's files with the installed
# quellox-mkusers from the installed users.txt; asks man where the manual
# pages are; checks the nightly job's units with systemd-analyze verify,
# finds the timer disabled, enables it without starting it, and runs the
# service once by hand (systemctl start where systemd runs, else its
# ExecStart line as its user) on a board made from the sample conference,
# named by a drop-in and the configuration as a sysop names them; and
# removes the package again with the README's line, then purges it,
# whatever failed. Refuses to start where quellox is installed already: an
# installation that is not the test's own is never replaced or removed.
# Needs root.
# Expects PACKAGE (the .deb, an absolute path), SOURCE_DIR and WORK_DIR (a scratch directory).
function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(result ${result} PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
endfunction()

# A command that the README prints, run from the root of the clone as printed.
function(run_readme_command command)
  file(READ ${SOURCE_DIR}/README.md readme)
  string(FIND "${readme}" "${command}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "README.md does not print \"${command}\"")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEBIAN_FRONTEND=noninteractive sh -c "${command}"
                  WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(result ${result} PARENT_SCOPE)
  set(out "${command}: ${out}" PARENT_SCOPE)
endfunction()

# The nightly run's board: outside WORK_DIR, which may lie where the
# service's user cannot reach (a home directory) or see (/tmp, which the
# service has its own of).
set(board /srv/quellox-package-check)
set(run_user nobody)
set(drop_in_dir /etc/systemd/system/quellox-nightly.service.d)
set(drop_in ${drop_in_dir}/package-check.conf)
set(unit_dir /usr/lib/systemd/system)
set(configuration /etc/quellox/nightly.toml)
if(IS_DIRECTORY /run/systemd/system)
  set(systemd_runs TRUE)
else()
  set(systemd_runs FALSE)
endif()

# What the test added for the nightly run, taken away before the package;
# a drop-in of anyone else's stays.
function(remove_nightly_run)
  run(systemctl disable quellox-nightly.timer)
  file(REMOVE ${drop_in})
  file(GLOB others ${drop_in_dir}/*)
  if(NOT others)
    file(REMOVE_RECURSE ${drop_in_dir})
  endif()
  file(REMOVE_RECURSE ${board})
  if(systemd_runs)
    run(systemctl daemon-reload)
  endif()
endfunction()

function(remove_package)
  remove_nightly_run()
  run_readme_command("apt remove -y quellox")
  set(removed "${result}: ${out}")
  run(dpkg --purge quellox)
  if(NOT removed MATCHES "^0:")
    message(FATAL_ERROR "the README's removal failed (${removed})")
  endif()
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg --purge quellox failed:\n${out}")
  endif()
endfunction()

function(fail message)
  remove_package()
  message(FATAL_ERROR "${message}")
endfunction()

run(dpkg-query -W -f=\${Status} quellox)
if(out MATCHES "installed")
  message(FATAL_ERROR "quellox is installed on this machine already (${out}); the test leaves it alone")
endif()

get_filename_component(package_name ${PACKAGE} NAME)
run_readme_command("apt install -y ./build/package-amd64/${package_name}")
if(NOT result EQUAL 0)
  fail("the README's install of ${PACKAGE} failed (${result}):\n${out}")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
file(COPY ${SOURCE_DIR}/examples/conf1 ${SOURCE_DIR}/examples/data DESTINATION ${WORK_DIR})
run(/usr/bin/quellox o/t_utils ${WORK_DIR}/conf1 ${WORK_DIR}/data ${WORK_DIR}/bull1.pcb)
if(NOT result EQUAL 0)
  fail("the installed quellox failed (${result}):\n${out}")
endif()
run(${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/bull1.pcb ${SOURCE_DIR}/examples/bull1.pcb)
if(NOT result EQUAL 0)
  fail("the installed quellox wrote another bulletin than the sample's: ${WORK_DIR}/bull1.pcb")
endif()

run(/usr/bin/quellox-top --format csv o/t_utils ${WORK_DIR}/conf1 ${WORK_DIR}/data ${WORK_DIR}/top10.csv)
# Compared as hexadecimal: file(READ) would give the CR LF as a line end alone.
string(HEX "rank,name,location,files,upk,posted\r\n" header)
string(LENGTH "${header}" length)
math(EXPR length "${length} / 2")
file(READ ${WORK_DIR}/top10.csv start LIMIT ${length} HEX)
if(NOT result EQUAL 0 OR NOT start STREQUAL header)
  fail("the installed quellox-top wrote no list (${result}):\n${out}")
endif()

# A PNG picture, 80 columns of 8 pixels wide: the signature, then the
# header's chunk with the width.
run(/usr/bin/quellox-view --format png -o ${WORK_DIR}/bull1.png ${WORK_DIR}/bull1.pcb)
if(NOT result EQUAL 0)
  fail("the installed quellox-view drew no picture (${result}):\n${out}")
endif()
file(READ ${WORK_DIR}/bull1.png start LIMIT 20 HEX)
if(NOT start STREQUAL "89504e470d0a1a0a0000000d4948445200000280")
  fail("the installed quellox-view wrote no PNG 640 pixels wide: ${WORK_DIR}/bull1.png begins ${start}")
endif()

# The sample conference's files, rebuilt by the installed quellox-mkusers
# from the installed text, as its first lines say.
set(examples /usr/share/quellox/examples)
file(MAKE_DIRECTORY ${WORK_DIR}/made/conf1 ${WORK_DIR}/made/data)
run(/usr/bin/quellox-mkusers ${examples}/users.txt ${WORK_DIR}/made/conf1 ${WORK_DIR}/made/data)
if(NOT result EQUAL 0)
  fail("the installed quellox-mkusers failed (${result}):\n${out}")
endif()
foreach(name conf1/users.cnf data/users.dat)
  run(${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/made/${name} ${SOURCE_DIR}/examples/${name})
  if(NOT result EQUAL 0)
    fail("the installed quellox-mkusers wrote another ${name} than examples/${name}")
  endif()
endforeach()

run(dpkg-query -W -f=\${Conffiles} quellox)
if(NOT out MATCHES " ${configuration} [0-9a-f]+")
  fail("${configuration} is no conffile of the package: ${out}")
endif()

foreach(page quellox quellox-view quellox-top quellox-mkusers quellox-nightly)
  run(man -w ${page})
  if(NOT result EQUAL 0 OR NOT out STREQUAL "/usr/share/man/man1/${page}.1.gz\n")
    fail("man -w ${page} does not find the installed page (${result}): ${out}")
  endif()
endforeach()

# The units as installed, the manual page that they name included.
run(systemd-analyze verify ${unit_dir}/quellox-nightly.service ${unit_dir}/quellox-nightly.timer)
if(NOT result EQUAL 0 OR NOT out STREQUAL "")
  fail("systemd-analyze verify on the installed units (${result}):\n${out}")
endif()

# Installed disabled: no maintainer script enabled it. Enabled, it is
# wanted by timers.target, and was not started.
run(systemctl is-enabled quellox-nightly.timer)
if(NOT out STREQUAL "disabled\n")
  fail("the timer is not disabled once installed: ${out}")
endif()
run(systemctl enable quellox-nightly.timer)
if(NOT result EQUAL 0 OR NOT IS_SYMLINK /etc/systemd/system/timers.target.wants/quellox-nightly.timer)
  fail("systemctl enable quellox-nightly.timer enabled nothing (${result}):\n${out}")
endif()
if(systemd_runs)
  run(systemctl is-active quellox-nightly.timer)
  if(NOT out STREQUAL "inactive\n")
    fail("systemctl enable started the timer: ${out}")
  endif()
endif()

# One night by hand, on a board made from the sample conference, which
# the sysop's drop-in and configuration name.
file(REMOVE_RECURSE ${board})
file(COPY ${SOURCE_DIR}/examples/conf1 ${SOURCE_DIR}/examples/data DESTINATION ${board})
run(chown -R ${run_user}: ${board})
file(MAKE_DIRECTORY ${drop_in_dir})
file(WRITE ${drop_in} "[Service]\nUser=${run_user}\nReadWritePaths=${board}\n")
file(WRITE ${configuration} "[[conference]]
name = \"o/t_utils\"
confpath = \"${board}/conf1\"
datapath = \"${board}/data\"
bulletin = \"${board}/bull1.pcb\"
")
if(systemd_runs)
  run(systemctl daemon-reload)
  run(systemctl start quellox-nightly.service)
  set(night "systemctl start quellox-nightly.service")
else()
  file(STRINGS ${unit_dir}/quellox-nightly.service exec_start REGEX "^ExecStart=")
  string(REGEX REPLACE "^ExecStart=" "" night "${exec_start}")
  separate_arguments(words UNIX_COMMAND "${night}")
  run(runuser -u ${run_user} -- ${words})
endif()
if(NOT result EQUAL 0)
  fail("the nightly run by hand (${night}) failed (${result}):\n${out}")
endif()
run(${CMAKE_COMMAND} -E compare_files ${board}/bull1.pcb ${SOURCE_DIR}/examples/bull1.pcb)
if(NOT result EQUAL 0)
  fail("the nightly run by hand (${night}) wrote another bulletin than the sample's: ${board}/bull1.pcb")
endif()

remove_package()
foreach(installed /usr/bin/quellox /usr/bin/quellox-view /usr/bin/quellox-top /usr/bin/quellox-mkusers
                  /usr/bin/quellox-nightly /usr/share/man/man1/quellox.1.gz /usr/share/doc/quellox
                  ${unit_dir}/quellox-nightly.timer ${configuration} /usr/share/quellox)
  if(EXISTS ${installed})
    message(FATAL_ERROR "still there after dpkg --purge: ${installed}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
