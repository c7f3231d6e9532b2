# powerpc64le-linux-gnu with clang++: see clang-linux-gnu.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/powerpc64le-linux-gnu.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/clang-linux-gnu.cmake)
