# arm-linux-gnueabihf (Debian's armhf): see linux-gnu.cmake.
set(QUENDRAL_TARGET_TRIPLE arm-linux-gnueabihf)
set(QUENDRAL_TARGET_PROCESSOR arm)
set(QUENDRAL_TARGET_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
