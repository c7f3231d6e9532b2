# aarch64-linux-gnu with clang++: see clang-linux-gnu.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/aarch64-linux-gnu.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/clang-linux-gnu.cmake)
