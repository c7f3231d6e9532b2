# riscv64-linux-gnu: see linux-gnu.cmake.
set(QUENDRAL_TARGET_TRIPLE riscv64-linux-gnu)
set(QUENDRAL_TARGET_PROCESSOR riscv64)
set(QUENDRAL_TARGET_QEMU qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
