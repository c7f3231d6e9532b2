# i686-linux-gnu (Debian's i386): see linux-gnu.cmake.
set(QUENDRAL_TARGET_TRIPLE i686-linux-gnu)
set(QUENDRAL_TARGET_PROCESSOR i686)
set(QUENDRAL_TARGET_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
