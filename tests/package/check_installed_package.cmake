# Installs the amd64 package into this machine with the README's own line
# (apt install, which brings what it needs), run from the root of the
# clone as printed; runs the installed quellox on a
# copy of the sample conference, the installed quellox-top on the same for
# a CSV list, and the installed quellox-view on its bulletin to draw a
# picture; asks man where the three manual pages are; and
# removes the package again with the README's line, then purges it, whatever failed. Refuses
# to start where quellox is installed already: an installation that is not
# the test's own is never replaced or removed. Needs root.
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

function(remove_package)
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

foreach(page quellox quellox-view quellox-top)
  run(man -w ${page})
  if(NOT result EQUAL 0 OR NOT out STREQUAL "/usr/share/man/man1/${page}.1.gz\n")
    fail("man -w ${page} does not find the installed page (${result}): ${out}")
  endif()
endforeach()

remove_package()
foreach(installed /usr/bin/quellox /usr/bin/quellox-view /usr/bin/quellox-top /usr/share/man/man1/quellox.1.gz
                  /usr/share/doc/quellox)
  if(EXISTS ${installed})
    message(FATAL_ERROR "still there after dpkg --purge: ${installed}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
