# IBM Z (s390x), 64-bit and big-endian: Debian's g++-s390x-linux-gnu,
# tests under qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(QUELLOX_TARGET_TRIPLET s390x-linux-gnu)
set(QUELLOX_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
