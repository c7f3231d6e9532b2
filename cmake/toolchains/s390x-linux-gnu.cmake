# s390x-linux-gnu: see linux-gnu.cmake.
set(QUENDRAL_TARGET_TRIPLE s390x-linux-gnu)
set(QUENDRAL_TARGET_PROCESSOR s390x)
set(QUENDRAL_TARGET_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
