# Debian's name for the machine a build is for, from the compiler's target triplet.

# The compiler's target triplet: what `c++ -dumpmachine` prints (x86_64-linux-gnu, and
# x86_64-pc-linux-gnu from clang), for the target given to it where one is.
function(quendral_target_triplet result)
  set(target_flag "")
  if(CMAKE_CXX_COMPILER_TARGET)
    set(target_flag --target=${CMAKE_CXX_COMPILER_TARGET})
  endif()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${target_flag} -dumpmachine
    OUTPUT_VARIABLE triplet OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(${result} "${triplet}" PARENT_SCOPE)
endfunction()

# The Debian architecture of a GNU triplet on Linux, or "" for one Debian has no name for.
# As dpkg's cputable and tupletable pair them: the processor names one, and for 32-bit ARM the
# ABI tells the hard-float armhf from the soft-float armel; x86_64 with the x32 ABI is x32, and
# mips64el is the 64-bit ABI's alone.
function(quendral_debian_architecture result triplet)
  set(architecture "")
  if(triplet MATCHES "^([^-]+)-([^-]+-)?linux-(gnu[a-z0-9]*)$")
    set(cpu ${CMAKE_MATCH_1})
    set(abi ${CMAKE_MATCH_3})
    if(cpu STREQUAL "x86_64")
      if(abi STREQUAL "gnu")
        set(architecture amd64)
      elseif(abi STREQUAL "gnux32")
        set(architecture x32)
      endif()
    elseif(cpu MATCHES "^(i[3-6]86|pentium)$")
      set(architecture i386)
    elseif(cpu MATCHES "^arm(v[0-9].*)?$" AND NOT cpu MATCHES "eb$")
      if(abi STREQUAL "gnueabihf")
        set(architecture armhf)
      elseif(abi STREQUAL "gnueabi")
        set(architecture armel)
      endif()
    elseif(cpu STREQUAL "aarch64")
      set(architecture arm64)
    elseif(cpu STREQUAL "powerpc64le")
      set(architecture ppc64el)
    elseif(cpu STREQUAL "powerpc64")
      set(architecture ppc64)
    elseif(cpu MATCHES "^(s390x|riscv64)$")
      set(architecture ${cpu})
    elseif(cpu STREQUAL "loongarch64")
      set(architecture loong64)
    elseif(cpu STREQUAL "mips64el" AND abi STREQUAL "gnuabi64")
      set(architecture mips64el)
    endif()
  endif()
  set(${result} "${architecture}" PARENT_SCOPE)
endfunction()
