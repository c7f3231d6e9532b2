# aarch64-linux-gnu: see linux-gnu.cmake.
set(QUENDRAL_TARGET_TRIPLE aarch64-linux-gnu)
set(QUENDRAL_TARGET_PROCESSOR aarch64)
set(QUENDRAL_TARGET_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
