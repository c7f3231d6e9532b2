# arm-linux-gnueabi (Debian's armel): see linux-gnu.cmake.
set(QUENDRAL_TARGET_TRIPLE arm-linux-gnueabi)
set(QUENDRAL_TARGET_PROCESSOR arm)
set(QUENDRAL_TARGET_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
