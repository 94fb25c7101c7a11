# What the Linux cross toolchains share: Debian's cross compiler for the
# triplet in QUELLOX_TARGET_TRIPLET, its libraries in /usr/<triplet> and
# those of the target's multiarch packages (libansilove-dev:arm64) in
# /usr/lib/<triplet>, and qemu-user to run what it builds (tests, and the
# test discovery), with /usr/<triplet> as the target's root for its dynamic
# loader and libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${QUELLOX_TARGET_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${QUELLOX_TARGET_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${QUELLOX_TARGET_TRIPLET} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config, which find modules consult first (CMake 3.31's FindSQLite3),
# reads the target's .pc files, not the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${QUELLOX_TARGET_TRIPLET}/pkgconfig:/usr/share/pkgconfig)

# The target's multiarch packages bring a C library of their own, of another
# build than the cross compiler's, under /lib/<triplet>, and the machine's
# loader cache names it: the loader under /usr/<triplet> is taken with its
# own C library first, since a loader and C library of different builds
# hang at fork.
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUELLOX_QEMU} -L /usr/${QUELLOX_TARGET_TRIPLET}
    -E LD_LIBRARY_PATH=/usr/${QUELLOX_TARGET_TRIPLET}/lib)
# qemu-user's option that sets a variable for the emulated program only.
set(QUELLOX_EMULATOR_ENVIRONMENT_OPTION -E)
