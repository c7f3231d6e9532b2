# The same cross build with clang++ in place of Debian's g++-<triple>: clang compiles for the
# target (--target=<triple>) against the GCC cross toolchain's C library, libstdc++ and
# binutils, which it finds by the triple, and the programs run under the same qemu. Each
# clang-<triple>.cmake beside this one includes the target's own file and then this one; the
# clang-cross-* presets pick them.

if(NOT QUENDRAL_TARGET_TRIPLE)
  message(FATAL_ERROR "include this after a target's toolchain file, which names the target")
endif()

set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET ${QUENDRAL_TARGET_TRIPLE})
set(CMAKE_C_COMPILER clang)
set(CMAKE_C_COMPILER_TARGET ${QUENDRAL_TARGET_TRIPLE})
