# Cross-building for another Debian architecture with Debian's cross toolchain
# (g++-<triple>) and running what is built under qemu user emulation (qemu-user).
# Each file beside this one names its target and includes this one; the cross presets pick them.
#
# Tests and the end-to-end harness run the target's programs through
# CMAKE_CROSSCOMPILING_EMULATOR, with the target's C library from /usr/<triple>.

if(NOT QUENDRAL_TARGET_TRIPLE OR NOT QUENDRAL_TARGET_QEMU)
  message(FATAL_ERROR "include this from a target's toolchain file, which names the target")
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${QUENDRAL_TARGET_PROCESSOR})
set(CMAKE_CXX_COMPILER ${QUENDRAL_TARGET_TRIPLE}-g++)
set(CMAKE_C_COMPILER ${QUENDRAL_TARGET_TRIPLE}-gcc)

# The target's libraries and headers come from its own tree, the build machine's never.
set(CMAKE_FIND_ROOT_PATH /usr/${QUENDRAL_TARGET_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# qemu-user's qemu-<arch> (static from Debian 13 on), or qemu-user-static's qemu-<arch>-static.
find_program(QUENDRAL_QEMU NAMES ${QUENDRAL_TARGET_QEMU} ${QUENDRAL_TARGET_QEMU}-static NO_CACHE)
if(NOT QUENDRAL_QEMU)
  message(FATAL_ERROR "${QUENDRAL_TARGET_QEMU} not found: scripts/install-packages cross")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUENDRAL_QEMU} -L /usr/${QUENDRAL_TARGET_TRIPLE})
