# 64-bit ARM (arm64: Raspberry Pi OS 64-bit, ARM servers), little-endian:
# Debian's g++-aarch64-linux-gnu, tests under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(QUELLOX_TARGET_TRIPLET aarch64-linux-gnu)
set(QUELLOX_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
