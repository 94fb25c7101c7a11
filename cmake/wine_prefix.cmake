# A Wine prefix of the build's own, made once before the first Windows
# program is run (the manual's generator; listing a program's tests runs
# it too), without a word.
set(wine_prefix_marker ${QUELLOX_WINE_PREFIX}/system.reg)
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " wine_command)
add_custom_command(OUTPUT ${wine_prefix_marker}
  COMMAND sh -c "${wine_command} wineboot --init >/dev/null 2>&1"
  COMMENT "Making the Wine prefix ${QUELLOX_WINE_PREFIX}"
  VERBATIM)
add_custom_target(wine_prefix DEPENDS ${wine_prefix_marker})
