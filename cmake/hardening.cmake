# quendral_hardening: the protections Debian builds its own programs with, for every object and
# program of the project and in every build type. The pair file is untrusted input, so the
# program gets them too, although it never writes past a buffer by design.
#
# - stack protector on every function with an array or an address taken, and stack-clash probes
#   for large frames (GCC 12 takes the option for riscv64 but probes nothing there);
# - the target's control-flow marks: CET (IBT, SHSTK) on x86-64, BTI and return-address signing
#   on arm64; other targets have none that GCC offers;
# - _FORTIFY_SOURCE=3 where the optimiser runs (it needs the optimiser's object sizes, and glibc
#   warns without it);
# - position-independent code, so the program can be loaded at a random address;
# - full RELRO (relocations done at start, then read-only) and a stack that is not executable.
#
# Each protection is asked of the compiler and linker first, by compiling and linking a small
# program with it (nothing is run, so a cross build needs no emulator to configure). A check
# fails on any warning as well as on an error: a compiler or linker that only warns that it
# ignores an option does not give the protection.
#
# The program itself is linked by quendral_link_program() below: as a static PIE where
# QUENDRAL_STATIC says so (the release and ci presets) and the toolchain and C library can link
# one, a dynamic PIE otherwise.

include(CheckCXXSourceCompiles)

set(quendral_check_program "int main(int argc, char**) { return argc - 1; }")

# Sets `result` when code compiled with `compile_flags` (a list) and linked with `link_options`
# (a list) builds without a diagnostic.
function(quendral_check_builds result compile_flags link_options)
  list(JOIN compile_flags " " flags)
  set(CMAKE_REQUIRED_FLAGS "-Werror ${flags}")
  set(CMAKE_REQUIRED_LINK_OPTIONS -Wl,--fatal-warnings ${link_options})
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
macro(quendral_take_compile_flag feature flag)
  quendral_check_builds(QUENDRAL_HAVE_${feature} "${flag}" "")
  if(QUENDRAL_HAVE_${feature})
    list(APPEND quendral_compile_flags ${flag})
  endif()
endmacro()
quendral_take_compile_flag(STACK_PROTECTOR -fstack-protector-strong)
quendral_take_compile_flag(STACK_CLASH -fstack-clash-protection)
# -fcf-protection is for x86 alone and -mbranch-protection for arm64 alone: GCC refuses each for
# any other target.
quendral_take_compile_flag(CF_PROTECTION -fcf-protection=full)
quendral_take_compile_flag(BRANCH_PROTECTION -mbranch-protection=standard)
# -fstack-usage changes no code: it writes each function's frame size beside the object, which
# .ci/check-hardening reads to tell whether any frame needs the stack-clash probes.
quendral_take_compile_flag(STACK_USAGE -fstack-usage)

quendral_check_builds(QUENDRAL_HAVE_FULL_RELRO "-fPIE" "-pie;-Wl,-z,relro;-Wl,-z,now")
quendral_check_builds(QUENDRAL_HAVE_NOEXECSTACK "-fPIE" "-pie;-Wl,-z,noexecstack")

add_library(quendral_hardening INTERFACE)
target_compile_options(quendral_hardening INTERFACE ${quendral_compile_flags}
  $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3>)
target_link_options(quendral_hardening INTERFACE
  $<$<BOOL:${QUENDRAL_HAVE_FULL_RELRO}>:-Wl,-z,relro -Wl,-z,now>
  $<$<BOOL:${QUENDRAL_HAVE_NOEXECSTACK}>:-Wl,-z,noexecstack>)

# A static PIE relocates itself before main, one pointer at a time, and for this program that
# costs more than the rest of the run (BENCHMARKS.md has the figures). Packed relative
# relocations (DT_RELR) turn the table into bitmaps, a third cheaper to apply. A static PIE needs
# the C library's start file for one (rcrt1.o), which not every target's glibc ships; packed
# relocations need both the linker (which otherwise warns that it ignores the option) and glibc
# (2.36 on) to support them.
quendral_check_builds(QUENDRAL_HAVE_STATIC_PIE "-fPIE" "-static-pie")
if(QUENDRAL_HAVE_STATIC_PIE)
  quendral_check_builds(QUENDRAL_HAVE_STATIC_PIE_RELR "-fPIE"
    "-static-pie;-Wl,-z,pack-relative-relocs")
endif()

# Links `target` as the shipped program: a static PIE (unused sections dropped, relative
# relocations packed where that works) when `static` is true and the toolchain links one, a
# dynamic PIE otherwise. A dynamic program that would have been static still takes the C++
# runtime in, so it needs nothing but the C library, as the static one needs nothing at all.
function(quendral_link_program target static)
  if(static AND QUENDRAL_HAVE_STATIC_PIE)
    target_link_options(${target} PRIVATE -static-pie -Wl,--gc-sections
      $<$<BOOL:${QUENDRAL_HAVE_STATIC_PIE_RELR}>:-Wl,-z,pack-relative-relocs>)
  elseif(static)
    target_link_options(${target} PRIVATE -pie -Wl,--gc-sections -static-libstdc++ -static-libgcc)
  else()
    target_link_options(${target} PRIVATE -pie)
  endif()
endfunction()
