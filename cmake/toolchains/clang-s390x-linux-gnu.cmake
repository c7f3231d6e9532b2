# s390x-linux-gnu with clang++: see clang-linux-gnu.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/s390x-linux-gnu.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/clang-linux-gnu.cmake)
