# powerpc64le-linux-gnu: see linux-gnu.cmake.
set(QUENDRAL_TARGET_TRIPLE powerpc64le-linux-gnu)
set(QUENDRAL_TARGET_PROCESSOR ppc64le)
set(QUENDRAL_TARGET_QEMU qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
