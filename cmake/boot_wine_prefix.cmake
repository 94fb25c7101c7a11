# Tells whether Wine can run Windows programs on this machine, by making a
# prefix as a Windows build does: cmake -DPREFIX=dir -P boot_wine_prefix.cmake
include(${CMAKE_CURRENT_LIST_DIR}/wine.cmake)
quellox_boot_wine_prefix(${PREFIX})
