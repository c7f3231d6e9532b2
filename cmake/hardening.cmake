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
# Each protection, and each option of the program's link, is asked of the compiler and linker
# first, by compiling and linking a small program with it (nothing is run, so a cross build
# needs no emulator to configure). A check fails on any warning as well as on an error: a
# compiler or linker that only warns that it ignores an option does not give the protection.
# Where an option is GNU's alone, the platform's own spelling is asked next (Apple's linker
# drops unused sections with -dead_strip, not --gc-sections); where there is none, the program
# goes without, and configure lists what it went without ("Hardening: went without: ...").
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
#
# A warning fails the check wherever it comes from: the compiler and its driver make theirs
# errors (-Werror), and any line that says "warning:" fails it (FAIL_REGEX), which is how a
# linker says that it ignores an option. GNU's linker also makes its own warnings errors where
# it is asked to (--fatal-warnings, which other linkers lack, so it is itself checked first):
# that holds whatever language its messages are in.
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
  set(CMAKE_REQUIRED_LINK_OPTIONS -Werror ${quendral_fatal_link_warnings} ${link_options})
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("${quendral_check_program}" ${result} FAIL_REGEX "[Ww]arning:")
  # Said once a configure, though each program linked as the shipped one asks again.
  get_property(said GLOBAL PROPERTY quendral_said_${result})
  if(said)
    return()
  endif()
  set_property(GLOBAL PROPERTY quendral_said_${result} TRUE)
  if(${result})
    message(STATUS "Hardening: ${result} - yes")
  else()
    message(STATUS "Hardening: ${result} - no")
  endif()
endfunction()

set(quendral_fatal_link_warnings "")
quendral_check_builds(QUENDRAL_HAVE_FATAL_LINK_WARNINGS "" -Wl,--fatal-warnings)
if(QUENDRAL_HAVE_FATAL_LINK_WARNINGS)
  set(quendral_fatal_link_warnings -Wl,--fatal-warnings)
endif()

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
  # A position-independent program is asked for (-pie), though most toolchains link one by
  # default now, so that one that does not is never left out unseen.
  quendral_check_builds(QUENDRAL_HAVE_PIE "-fPIE" "-pie")
  set(quendral_pie "")
  if(QUENDRAL_HAVE_PIE)
    set(quendral_pie -pie)
  endif()
  quendral_check_builds(QUENDRAL_HAVE_FULL_RELRO "-fPIE" "${quendral_pie};-Wl,-z,relro;-Wl,-z,now")
  quendral_check_builds(QUENDRAL_HAVE_NOEXECSTACK "-fPIE" "${quendral_pie};-Wl,-z,noexecstack")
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

# The options that link a program as the shipped one is (`static` or not) into `out`, each
# checked first: a static PIE (unused sections dropped, relative relocations packed where that
# works) when `static` is true and the toolchain links one, a dynamic PIE otherwise. A dynamic
# program that would have been static still takes the C++ runtime and libgcc in, where the
# driver can (it has -static-libstdc++ and -static-libgcc), so it needs nothing but the C
# library, as the static one needs nothing at all. A Windows program is relocatable whatever the
# link (--dynamicbase above); a static one takes in the C++ runtime, libgcc, the thread library
# and libssp, which Windows does not have.
function(quendral_program_link_options out static)
  set(options "")
  if(static)
    # Unused sections dropped: GNU's --gc-sections, or Apple's -dead_strip.
    quendral_check_builds(QUENDRAL_HAVE_GC_SECTIONS "" -Wl,--gc-sections)
    if(QUENDRAL_HAVE_GC_SECTIONS)
      set(drop_unused -Wl,--gc-sections)
    else()
      quendral_check_builds(QUENDRAL_HAVE_DEAD_STRIP "" -Wl,-dead_strip)
      set(drop_unused $<$<BOOL:${QUENDRAL_HAVE_DEAD_STRIP}>:-Wl,-dead_strip>)
    endif()
  endif()
  if(WIN32)
    if(static)
      quendral_check_builds(QUENDRAL_HAVE_STATIC_LINK "" "${quendral_link_flags};-static")
      list(APPEND options $<$<BOOL:${QUENDRAL_HAVE_STATIC_LINK}>:-static> ${drop_unused})
    endif()
  elseif(static AND QUENDRAL_HAVE_STATIC_PIE)
    list(APPEND options -static-pie ${drop_unused}
      $<$<BOOL:${QUENDRAL_HAVE_STATIC_PIE_RELR}>:-Wl,-z,pack-relative-relocs>)
  elseif(static)
    quendral_check_builds(QUENDRAL_HAVE_STATIC_LIBSTDCXX "" -static-libstdc++)
    quendral_check_builds(QUENDRAL_HAVE_STATIC_LIBGCC "" -static-libgcc)
    list(APPEND options ${quendral_pie} ${drop_unused}
      $<$<BOOL:${QUENDRAL_HAVE_STATIC_LIBSTDCXX}>:-static-libstdc++>
      $<$<BOOL:${QUENDRAL_HAVE_STATIC_LIBGCC}>:-static-libgcc>)
  else()
    list(APPEND options ${quendral_pie})
  endif()
  set(${out} ${options} PARENT_SCOPE)
endfunction()

# Links `target` as the shipped program (above).
function(quendral_link_program target static)
  quendral_program_link_options(options ${static})
  target_link_options(${target} PRIVATE ${options})
endfunction()

# Says what the shipped program, linked as `static` says, went without of what the checks
# above ask for, each with the option that would have given it: "Hardening: went without:
# ..." (or "nothing"). A toolchain without a GNU linker (Apple's, say) shows here what it
# costs; the strict-linker check of CI (.ci/check-strict-linker) reads the line.
function(quendral_report_hardening static)
  set(missing "")
  if(NOT QUENDRAL_HAVE_STACK_PROTECTOR AND NOT QUENDRAL_HAVE_STACK_PROTECTOR_LIBRARY)
    list(APPEND missing "stack protector (-fstack-protector-strong)")
  endif()
  # Windows probes every frame larger than a page itself (___chkstk_ms), and MinGW's GCC 12
  # cannot be asked to.
  if(NOT QUENDRAL_HAVE_STACK_CLASH AND NOT WIN32)
    list(APPEND missing "stack-clash probes (-fstack-clash-protection)")
  endif()
  # Each target has its own kind of marks, or none (32-bit ARM, ppc64el, s390x, riscv64).
  if(NOT QUENDRAL_HAVE_CF_PROTECTION AND NOT QUENDRAL_HAVE_BRANCH_PROTECTION)
    list(APPEND missing "control-flow marks (-fcf-protection=full or -mbranch-protection=standard)")
  endif()
  if(NOT QUENDRAL_HAVE_FORTIFY_SOURCE)
    list(APPEND missing "fortified calls (-D_FORTIFY_SOURCE=3)")
  endif()
  if(WIN32)
    foreach(mark IN ITEMS dynamicbase high-entropy-va nxcompat cetcompat)
      string(TOUPPER "QUENDRAL_HAVE_PE_${mark}" feature)
      string(REPLACE "-" "_" feature "${feature}")
      if(NOT ${feature})
        list(APPEND missing "the header's ${mark} mark (-Wl,--${mark})")
      endif()
    endforeach()
    if(static AND NOT QUENDRAL_HAVE_STATIC_LINK)
      list(APPEND missing "a static link (-static)")
    endif()
  else()
    if(NOT QUENDRAL_HAVE_FULL_RELRO)
      list(APPEND missing "full RELRO (-Wl,-z,relro -Wl,-z,now)")
    endif()
    if(NOT QUENDRAL_HAVE_NOEXECSTACK)
      list(APPEND missing "a non-executable stack mark (-Wl,-z,noexecstack)")
    endif()
    if(static AND QUENDRAL_HAVE_STATIC_PIE)
      if(NOT QUENDRAL_HAVE_STATIC_PIE_RELR)
        list(APPEND missing "packed relative relocations (-Wl,-z,pack-relative-relocs)")
      endif()
    else()
      if(static)
        list(APPEND missing "a static PIE (-static-pie)")
      endif()
      if(NOT QUENDRAL_HAVE_PIE)
        list(APPEND missing "a PIE asked for (-pie), left to the toolchain's default")
      endif()
    endif()
    if(static AND NOT QUENDRAL_HAVE_STATIC_PIE)
      if(NOT QUENDRAL_HAVE_STATIC_LIBSTDCXX)
        list(APPEND missing "the C++ runtime linked in (-static-libstdc++)")
      endif()
      if(NOT QUENDRAL_HAVE_STATIC_LIBGCC)
        list(APPEND missing "libgcc linked in (-static-libgcc)")
      endif()
    endif()
  endif()
  if(static AND NOT QUENDRAL_HAVE_GC_SECTIONS AND NOT QUENDRAL_HAVE_DEAD_STRIP)
    list(APPEND missing "unused sections dropped (-Wl,--gc-sections or -Wl,-dead_strip)")
  endif()
  if(missing)
    list(JOIN missing "; " missing)
    message(STATUS "Hardening: went without: ${missing}")
  else()
    message(STATUS "Hardening: went without: nothing")
  endif()
endfunction()
