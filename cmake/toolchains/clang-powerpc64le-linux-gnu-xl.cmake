# powerpc64le-linux-gnu with clang++, its vectors compared as IBM's XL compares them
# (-faltivec-src-compat=xl, which clang means to make its default): the clang-cross-ppc64le-xl
# preset. A toolchain's initial flags, so that CXXFLAGS of one's own still come with them.
include(${CMAKE_CURRENT_LIST_DIR}/clang-powerpc64le-linux-gnu.cmake)
set(CMAKE_CXX_FLAGS_INIT -faltivec-src-compat=xl)
