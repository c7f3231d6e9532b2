# clang++ with libc++, LLVM's C++ library (the one macOS and the BSDs' clang use), on this
# machine: the libcxx preset. Not a cross build: the programs run here (the preset has GoogleTest
# compiled for libc++ from its sources, QUENDRAL_GTEST_FROM_SOURCE).
#
# Debian installs each LLVM release beside the others, clang++-N with its libc++ under
# /usr/lib/llvm-N (libc++-N-dev), and LLVM supports a libc++ with the clang of its own release
# and the one before (Debian 12's clang 14 builds with libc++ 16 today, with no such promise).
# So this takes the newest N that has both, the one scripts/install-packages libcxx installs:
# 16 on Debian 12, 19 on Debian 13. Where there is none (macOS, an LLVM of one's own)
# it takes clang++ as it is; CMAKE_CXX_COMPILER or CXX, where set, name the compiler instead.

if(NOT CMAKE_CXX_COMPILER AND NOT DEFINED ENV{CXX})
  file(GLOB quendral_libcxx_headers LIST_DIRECTORIES true /usr/lib/llvm-*/include/c++/v1)
  set(quendral_libcxx_releases "")
  foreach(headers IN LISTS quendral_libcxx_headers)
    if(headers MATCHES "^/usr/lib/llvm-([0-9]+)/")
      list(APPEND quendral_libcxx_releases ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(SORT quendral_libcxx_releases COMPARE NATURAL ORDER DESCENDING)
  foreach(release IN LISTS quendral_libcxx_releases)
    find_program(QUENDRAL_LIBCXX_CLANG NAMES clang++-${release} NO_CACHE)
    if(QUENDRAL_LIBCXX_CLANG)
      break()
    endif()
  endforeach()
  if(NOT QUENDRAL_LIBCXX_CLANG)
    set(QUENDRAL_LIBCXX_CLANG clang++)
  endif()
  set(CMAKE_CXX_COMPILER ${QUENDRAL_LIBCXX_CLANG})
endif()

# CMake gives the C++ flags to the link as well, and only C++ needs the library: GoogleTest's
# project enables C too, whose compiler may be GCC.
set(CMAKE_CXX_FLAGS_INIT -stdlib=libc++)
