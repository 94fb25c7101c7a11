# Makes the Windows zip with cpack, unpacks it, rebuilds the sample
# conference with the unpacked mkusers.exe as examples/users.txt says, and
# runs the unpacked quellox.exe under Wine on it, as its README says: the
# files and the bulletin must be the sample's. Checks that the manual pages
# and the README are there as Windows text.
# Expects BUILD_DIR, SOURCE_DIR, WORK_DIR (a scratch directory) and WINE
# (Wine's command, its words separated by ";").
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} -G ZIP -B ${WORK_DIR} WORKING_DIRECTORY ${BUILD_DIR}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(GLOB zips ${WORK_DIR}/quellox-*-windows-x86_64.zip)
list(LENGTH zips count)
if(NOT result EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made no zip:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${zips} WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE result)
get_filename_component(folder ${zips} NAME_WLE)
set(folder ${WORK_DIR}/${folder})
foreach(name quellox.exe quellox-view.exe quellox-top.exe mkusers.exe
             README.txt quellox.txt quellox-view.txt quellox-top.txt
             examples/conf1/users.cnf
             examples/data/users.dat examples/bull1.pcb)
  if(NOT EXISTS ${folder}/${name})
    message(FATAL_ERROR "the zip holds no ${name}")
  endif()
endforeach()
foreach(text README.txt quellox.txt quellox-view.txt quellox-top.txt)
  # As bytes, one pair of hexadecimal digits each: CMake reads text without its CRs.
  file(READ ${folder}/${text} hex HEX)
  string(REGEX REPLACE "(..)" " \\1" bytes "${hex}")
  string(REGEX MATCHALL " 0a" line_feeds "${bytes}")
  string(REGEX MATCHALL " 0d 0a" line_ends "${bytes}")
  list(LENGTH line_feeds line_feed_count)
  list(LENGTH line_ends line_end_count)
  if(line_end_count EQUAL 0 OR NOT line_feed_count EQUAL line_end_count)
    message(FATAL_ERROR "${text} has no Windows line ends")
  endif()
endforeach()
file(REMOVE ${folder}/examples/conf1/users.cnf ${folder}/examples/data/users.dat)
execute_process(COMMAND ${WINE} mkusers.exe examples\\users.txt examples\\conf1 examples\\data
                WORKING_DIRECTORY ${folder} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the zip's mkusers.exe ended with ${result}:\n${out}")
endif()
foreach(name conf1/users.cnf data/users.dat)
  file(READ ${folder}/examples/${name} written HEX)
  file(READ ${SOURCE_DIR}/examples/${name} expected HEX)
  if(NOT written STREQUAL expected)
    message(FATAL_ERROR "the zip's mkusers.exe wrote another ${name} than examples/${name}")
  endif()
endforeach()
execute_process(COMMAND ${WINE} quellox.exe o/t_utils examples\\conf1 examples\\data bull1.pcb
                WORKING_DIRECTORY ${folder} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the zip's quellox.exe ended with ${result}:\n${out}")
endif()
file(READ ${folder}/bull1.pcb written HEX)
file(READ ${SOURCE_DIR}/examples/bull1.pcb expected HEX)
if(NOT written STREQUAL expected)
  message(FATAL_ERROR "the zip's quellox.exe wrote another bulletin than examples/bull1.pcb")
endif()
