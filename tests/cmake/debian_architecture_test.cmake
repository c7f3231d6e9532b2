# cmake -P: the Debian architecture of each GNU triplet, as dpkg-architecture names it, and none
# for a triplet Debian has no name for.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/debian_architecture.cmake)

set(cases
  x86_64-linux-gnu=amd64 x86_64-pc-linux-gnu=amd64 x86_64-linux-gnux32=x32
  i686-linux-gnu=i386 i386-linux-gnu=i386 i586-pc-linux-gnu=i386
  aarch64-linux-gnu=arm64 aarch64-unknown-linux-gnu=arm64
  arm-linux-gnueabihf=armhf armv7l-unknown-linux-gnueabihf=armhf arm-linux-gnueabi=armel
  powerpc64le-linux-gnu=ppc64el powerpc64-linux-gnu=ppc64 s390x-linux-gnu=s390x
  riscv64-linux-gnu=riscv64 loongarch64-linux-gnu=loong64 mips64el-linux-gnuabi64=mips64el
  # No Debian name: other ABIs, other systems, big-endian ARM, nothing at all.
  armeb-linux-gnueabi= mips64el-linux-gnuabin32= x86_64-linux-musl= x86_64-w64-mingw32= aarch64-apple-darwin= =)
set(failures 0)
foreach(case IN LISTS cases)
  string(REGEX MATCH "^([^=]*)=(.*)$" _ "${case}")
  set(triplet "${CMAKE_MATCH_1}")
  set(expected "${CMAKE_MATCH_2}")
  quendral_debian_architecture(actual "${triplet}")
  if(NOT actual STREQUAL expected)
    message(SEND_ERROR "'${triplet}' gives '${actual}', not '${expected}'")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures} triplets named wrong")
endif()
