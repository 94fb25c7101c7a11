# SQLite, the history store's engine, as the target SQLite::SQLite3.
#
# Debian's libsqlite3 where the target has it. A Windows build (one static
# .exe each) and a cross build whose target has no co-installable multiarch
# package (s390x) set QUELLOX_SQLITE_FROM_SOURCE and compile the amalgamation
# from Debian's own source of bookworm's sqlite3, pinned by its checksum; the
# amalgamation is generated on this machine, which needs a C compiler (cc),
# make and tclsh.
option(QUELLOX_SQLITE_FROM_SOURCE "Compile SQLite from Debian's pinned source instead of finding libsqlite3" OFF)
if(NOT QUELLOX_SQLITE_FROM_SOURCE)
  find_package(SQLite3 REQUIRED)
  return()
endif()

set(sqlite_version 3.40.1)
set(sqlite_tarball_name sqlite3_${sqlite_version}.orig.tar.xz)
# From the Checksums-Sha256 of sqlite3_3.40.1-2+deb12u2.dsc.
set(sqlite_tarball_sha256 aaa776260ab4dc976db34aa7891819484c8676b5b2783123ebc6301e2ca5d655)
# By the archive's plain HTTP, as apt fetches: the checksum vouches for the
# bytes, and a machine whose HTTPS goes through a proxy of its own, with a
# certificate authority that this system does not hold, still fetches them.
set(QUELLOX_SQLITE_TARBALL_URL "http://deb.debian.org/debian/pool/main/s/sqlite3/${sqlite_tarball_name}"
    CACHE STRING "Where Debian's source of SQLite is fetched from (a file:// URL works offline)")

set(sqlite_dir ${CMAKE_BINARY_DIR}/_deps/sqlite)
set(sqlite_tarball ${sqlite_dir}/${sqlite_tarball_name})
set(sqlite_source ${sqlite_dir}/sqlite3-${sqlite_version})
set(sqlite_amalgamation ${sqlite_dir}/amalgamation)

# A tarball already here with the pinned checksum is not fetched again.
file(DOWNLOAD ${QUELLOX_SQLITE_TARBALL_URL} ${sqlite_tarball}
     EXPECTED_HASH SHA256=${sqlite_tarball_sha256} STATUS sqlite_download)
list(GET sqlite_download 0 sqlite_download_code)
if(NOT sqlite_download_code EQUAL 0)
  list(GET sqlite_download 1 sqlite_download_message)
  message(FATAL_ERROR "SQLite's source: ${QUELLOX_SQLITE_TARBALL_URL}: ${sqlite_download_message}")
endif()

# The stamp is written last, so that a generation cut short is done again.
set(sqlite_generated ${sqlite_amalgamation}/generated.stamp)
if(NOT EXISTS ${sqlite_generated})
  file(REMOVE_RECURSE ${sqlite_source} ${sqlite_amalgamation})
  file(ARCHIVE_EXTRACT INPUT ${sqlite_tarball} DESTINATION ${sqlite_dir})
  file(MAKE_DIRECTORY ${sqlite_amalgamation})
  message(STATUS "Generating SQLite ${sqlite_version}'s amalgamation")
  # The generators (lemon, the Tcl scripts) run here, so the host's compiler
  # builds them whatever the target.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env CC=cc CFLAGS=-O1
            sh ${sqlite_source}/configure --disable-tcl --disable-readline
    WORKING_DIRECTORY ${sqlite_amalgamation}
    OUTPUT_QUIET
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND make sqlite3.c
    WORKING_DIRECTORY ${sqlite_amalgamation}
    OUTPUT_QUIET
    COMMAND_ERROR_IS_FATAL ANY)
  file(TOUCH ${sqlite_generated})
endif()

enable_language(C)
add_library(quellox_sqlite3 STATIC ${sqlite_amalgamation}/sqlite3.c)
target_include_directories(quellox_sqlite3 SYSTEM PUBLIC ${sqlite_amalgamation})
# The store loads no extensions; the rest is SQLite's default build.
target_compile_definitions(quellox_sqlite3 PRIVATE SQLITE_OMIT_LOAD_EXTENSION=1)
# SQLite's own code is not held to this project's warnings.
set_property(TARGET quellox_sqlite3 PROPERTY COMPILE_OPTIONS -w)
if(NOT WIN32)
  find_package(Threads REQUIRED)
  target_link_libraries(quellox_sqlite3 PUBLIC Threads::Threads)
endif()
add_library(SQLite::SQLite3 ALIAS quellox_sqlite3)
