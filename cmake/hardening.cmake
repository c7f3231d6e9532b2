# quendral_hardening: the protections Debian builds its own programs with, for every object and
# program of the project and in every build type, and on Windows what that platform offers. The
# pair file is untrusted input, so the program gets them too, although it never writes past a
# buffer by design.
#
# - stack protector on every function with an array or an address taken, and stack-clash probes
#   for large frames (GCC 12 takes the option for riscv64 but probes nothing there; on Windows
#   every frame larger than a page is probed anyway, by ___chkstk_ms, as the ABI demands);
# - the target's control-flow marks: CET (IBT, SHSTK) on x86-64, BTI and return-address signing
#   on arm64; other targets have none that GCC offers;
# - _FORTIFY_SOURCE=3 where the optimiser runs (it needs the optimiser's object sizes, and glibc
#   warns without it);
# - position-independent code, so the program can be loaded at a random address;
# - on GNU/Linux, full RELRO (relocations done at start, then read-only) and a stack that is not
#   executable; on Windows, the header's marks for ASLR with a 64-bit random base, for DEP and,
#   where the linker can set it, for CET's shadow stack.
#
# Each protection is asked of the compiler and linker first, by compiling and linking a small
# program with it (nothing is run, so a cross build needs no emulator to configure). A check
# fails on any warning as well as on an error: a compiler or linker that only warns that it
# ignores an option does not give the protection.
#
# The program itself is linked by quendral_link_program() below: as a static PIE where
# QUENDRAL_STATIC says so (the release and ci presets) and the toolchain and C library can link
# one, a dynamic PIE otherwise; on Windows, statically, so that it needs no DLL beyond Windows'
# own.

include(CheckCXXSourceCompiles)

# The program every check builds has what the program's own functions have: a frame with an
# array, and a copy into it whose length is known only at run time. A check on a program without
# them proves nothing: the stack protector guards only a frame with an array and then calls its
# failure routine, which has to link; the stack-clash probes are emitted only for a frame larger
# than a page (for which MinGW's GCC 12 stops with an internal error); the fortified copy calls a
# checking routine, which has to link too (MinGW keeps both routines in libssp).
set(quendral_check_program [=[
#include <cstdio>
#include <cstring>
int main(int, char** argv) {
  char frame[65536];
  std::memcpy(frame, argv[0], std::strlen(argv[0]) + 1);
  return std::puts(frame);
}
]=])

# Sets `result` when code compiled with `compile_flags` (a list) and linked with `link_options`
# (a list) builds without a diagnostic. The compile flags reach the compiler alone, as the
# program's do: CMAKE_REQUIRED_FLAGS would give them to the link as well, where the driver adds
# the libraries that some of them need. The -D and -U flags are the exception: as definitions
# they would be moved ahead of every other flag, so that a -U written before a -D would come
# after it and undo it; they go in CMAKE_REQUIRED_FLAGS, in their order, and mean nothing to a
# link.
function(quendral_check_builds result compile_flags link_options)
  set(CMAKE_REQUIRED_DEFINITIONS -Werror)
  set(macros "")
  foreach(flag IN LISTS compile_flags)
    if(flag MATCHES "^-[DU]")
      list(APPEND macros ${flag})
    else()
      list(APPEND CMAKE_REQUIRED_DEFINITIONS ${flag})
    endif()
  endforeach()
  list(JOIN macros " " CMAKE_REQUIRED_FLAGS)
  set(CMAKE_REQUIRED_LINK_OPTIONS -Werror -Wl,--fatal-warnings ${link_options})
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("${quendral_check_program}" ${result})
  if(${result})
    message(STATUS "Hardening: ${result} - yes")
  else()
    message(STATUS "Hardening: ${result} - no")
  endif()
endfunction()

# Compile options every object gets where the toolchain takes them: `flag` joins them when it
# builds, and QUENDRAL_HAVE_<feature> says whether it did.
set(quendral_compile_flags -fPIE)
set(quendral_link_flags "")
macro(quendral_take_compile_flag feature flag)
  quendral_check_builds(QUENDRAL_HAVE_${feature} "${flag}" "${quendral_link_flags}")
  if(QUENDRAL_HAVE_${feature})
    list(APPEND quendral_compile_flags ${flag})
  endif()
endmacro()
# The stack protector's guard and failure routine are the C library's on GNU/Linux. MinGW keeps
# them in libssp, which the compiler driver links only when the link is given the flag as well;
# the program is linked statically there, so libssp goes into it rather than beside it as a DLL.
quendral_take_compile_flag(STACK_PROTECTOR -fstack-protector-strong)
if(NOT QUENDRAL_HAVE_STACK_PROTECTOR)
  quendral_check_builds(QUENDRAL_HAVE_STACK_PROTECTOR_LIBRARY -fstack-protector-strong
    -fstack-protector-strong)
  if(QUENDRAL_HAVE_STACK_PROTECTOR_LIBRARY)
    list(APPEND quendral_compile_flags -fstack-protector-strong)
    list(APPEND quendral_link_flags -fstack-protector-strong)
  endif()
endif()
quendral_take_compile_flag(STACK_CLASH -fstack-clash-protection)
# -fcf-protection is for x86 alone and -mbranch-protection for arm64 alone: GCC refuses each for
# any other target.
quendral_take_compile_flag(CF_PROTECTION -fcf-protection=full)
quendral_take_compile_flag(BRANCH_PROTECTION -mbranch-protection=standard)
# -fstack-usage changes no code: it writes each function's frame size beside the object, which
# .ci/check-hardening reads to tell whether any frame needs the stack-clash probes.
quendral_take_compile_flag(STACK_USAGE -fstack-usage)
# Fortification is asked of the optimised builds alone; its checking routines must link (with
# whatever the stack protector needed at link).
quendral_check_builds(QUENDRAL_HAVE_FORTIFY_SOURCE "-O2;-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=3"
  "${quendral_link_flags}")

add_library(quendral_hardening INTERFACE)
target_compile_options(quendral_hardening INTERFACE ${quendral_compile_flags})
if(QUENDRAL_HAVE_FORTIFY_SOURCE)
  target_compile_options(quendral_hardening INTERFACE
    $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3>)
endif()
target_link_options(quendral_hardening INTERFACE ${quendral_link_flags})

if(WIN32)
  # A Windows program's protections are marks in its header, which the loader reads: ASLR, with
  # the image relocatable (--dynamicbase, which also keeps its base relocations) and placed
  # anywhere in the 64-bit address space (--high-entropy-va); DEP (--nxcompat); and CET's shadow
  # stack (--cetcompat, which binutils 2.40, Debian 12's, does not have). binutils sets the first
  # three by default from 2.36 on; they are asked for here so that no linker leaves one out
  # unseen. The header's time stamp is left out (--no-insert-timestamp), so that the same commit
  # gives the same program.
  foreach(mark IN ITEMS dynamicbase high-entropy-va nxcompat cetcompat no-insert-timestamp)
    string(TOUPPER "QUENDRAL_HAVE_PE_${mark}" feature)
    string(REPLACE "-" "_" feature "${feature}")
    quendral_check_builds(${feature} "" "${quendral_link_flags};-Wl,--${mark}")
    target_link_options(quendral_hardening INTERFACE $<$<BOOL:${${feature}}>:-Wl,--${mark}>)
  endforeach()
else()
  quendral_check_builds(QUENDRAL_HAVE_FULL_RELRO "-fPIE" "-pie;-Wl,-z,relro;-Wl,-z,now")
  quendral_check_builds(QUENDRAL_HAVE_NOEXECSTACK "-fPIE" "-pie;-Wl,-z,noexecstack")
  target_link_options(quendral_hardening INTERFACE
    $<$<BOOL:${QUENDRAL_HAVE_FULL_RELRO}>:-Wl,-z,relro -Wl,-z,now>
    $<$<BOOL:${QUENDRAL_HAVE_NOEXECSTACK}>:-Wl,-z,noexecstack>)

  # A static PIE relocates itself before main, one pointer at a time, and for this program that
  # costs more than the rest of the run (BENCHMARKS.md has the figures). Packed relative
  # relocations (DT_RELR) turn the table into bitmaps, a third cheaper to apply. A static PIE
  # needs the C library's start file for one (rcrt1.o), which not every target's glibc ships;
  # packed relocations need both the linker (which otherwise warns that it ignores the option)
  # and glibc (2.36 on) to support them. MinGW's driver takes -static-pie without a word and
  # links an ordinary program, so it is not asked there.
  quendral_check_builds(QUENDRAL_HAVE_STATIC_PIE "-fPIE" "-static-pie")
  if(QUENDRAL_HAVE_STATIC_PIE)
    quendral_check_builds(QUENDRAL_HAVE_STATIC_PIE_RELR "-fPIE"
      "-static-pie;-Wl,-z,pack-relative-relocs")
  endif()
endif()

# Links `target` as the shipped program: a static PIE (unused sections dropped, relative
# relocations packed where that works) when `static` is true and the toolchain links one, a
# dynamic PIE otherwise. A dynamic program that would have been static still takes the C++
# runtime in, so it needs nothing but the C library, as the static one needs nothing at all. A
# Windows program is relocatable whatever the link (--dynamicbase above); a static one takes in
# the C++ runtime, libgcc, the thread library and libssp, which Windows does not have.
function(quendral_link_program target static)
  if(WIN32)
    if(static)
      target_link_options(${target} PRIVATE -static -Wl,--gc-sections)
    endif()
  elseif(static AND QUENDRAL_HAVE_STATIC_PIE)
    target_link_options(${target} PRIVATE -static-pie -Wl,--gc-sections
      $<$<BOOL:${QUENDRAL_HAVE_STATIC_PIE_RELR}>:-Wl,-z,pack-relative-relocs>)
  elseif(static)
    target_link_options(${target} PRIVATE -pie -Wl,--gc-sections -static-libstdc++ -static-libgcc)
  else()
    target_link_options(${target} PRIVATE -pie)
  endif()
endfunction()
