# Tells whether Wine can run Windows programs on this machine, by making a
# prefix as a Windows build does: cmake -DPREFIX=dir -P boot_wine_prefix.cmake
include(${CMAKE_CURRENT_LIST_DIR}/wine.cmake)
find_program(wine wine REQUIRED)
find_program(wineserver wineserver REQUIRED)
quellox_boot_wine_prefix(${wineserver} ${PREFIX})
