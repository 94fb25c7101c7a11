# 32-bit ARM with hardware floating point (armhf: 32-bit Raspberry Pi OS):
# Debian's g++-arm-linux-gnueabihf, tests under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(QUELLOX_TARGET_TRIPLET arm-linux-gnueabihf)
set(QUELLOX_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
