# quendral_hardening: the protections Debian builds its own programs with, for every object and
# program of the project and in every build type. The pair file is untrusted input, so the
# program gets them too, although it never writes past a buffer by design.
#
# - stack protector on every function with an array or an address taken, stack-clash probes
#   for large frames, and the CET marks (IBT, SHSTK) on each object;
# - _FORTIFY_SOURCE=3 where the optimiser runs (it needs the optimiser's object sizes, and glibc
#   warns without it);
# - position-independent code, so the program can be loaded at a random address;
# - full RELRO (relocations done at start, then read-only) and a stack that is not executable.
#
# The program itself is linked by quendral_link_program() below: as a static PIE where
# QUENDRAL_STATIC says so (the release and ci presets), a dynamic PIE otherwise.

add_library(quendral_hardening INTERFACE)
target_compile_options(quendral_hardening INTERFACE
  -fPIE -fstack-protector-strong -fstack-clash-protection -fcf-protection
  $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3>)
target_link_options(quendral_hardening INTERFACE
  -Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack)

# A static PIE relocates itself before main, one pointer at a time, and for this program that
# costs more than the rest of the run (BENCHMARKS.md has the figures). Packed relative
# relocations (DT_RELR) turn the table into bitmaps, a third cheaper to apply. Both binutils and
# glibc (2.36 on) must support them, so the test runs a static PIE linked this way.
include(CheckCXXSourceRuns)
set(CMAKE_REQUIRED_FLAGS -fPIE)
set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie -Wl,-z,pack-relative-relocs)
set(CMAKE_REQUIRED_QUIET ON)
check_cxx_source_runs("int main() { static const char* p = \"x\"; return p[0] != 'x'; }"
  QUENDRAL_HAVE_STATIC_PIE_RELR)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
unset(CMAKE_REQUIRED_QUIET)

# Links `target` as the shipped program: a static PIE (unused sections dropped, relative
# relocations packed where that works) when `static` is true, a dynamic PIE otherwise.
function(quendral_link_program target static)
  if(static)
    target_link_options(${target} PRIVATE -static-pie -Wl,--gc-sections
      $<$<BOOL:${QUENDRAL_HAVE_STATIC_PIE_RELR}>:-Wl,-z,pack-relative-relocs>)
  else()
    target_link_options(${target} PRIVATE -pie)
  endif()
endfunction()
