# A Wine prefix of the build's own, made once before the first test program
# is run (listing a program's tests already runs it), quietly.
set(wine_prefix_marker ${QUELLOX_WINE_PREFIX}/system.reg)
add_custom_command(OUTPUT ${wine_prefix_marker}
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init
  COMMENT "Making the Wine prefix ${QUELLOX_WINE_PREFIX}"
  VERBATIM)
add_custom_target(wine_prefix DEPENDS ${wine_prefix_marker})
