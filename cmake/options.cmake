# quendral_options: how every C++ target of the project is compiled. quendral_core carries it
# PUBLIC, so it reaches everything that links the core: the program, the tests, the fuzz
# targets and the micro-benchmarks. Targets that do not link the core link it themselves; the
# bench programs that quendral is measured against do not, and say how they are built.

add_library(quendral_options INTERFACE)
target_compile_features(quendral_options INTERFACE cxx_std_20)
# The arithmetic must be IEEE binary64 exactly as written: one rounding per operation, in order.
# A fused multiply-add changes results, so this has to reach every object that computes with
# the core, not only the core's own.
target_compile_options(quendral_options INTERFACE -ffp-contract=off -fno-fast-math)
# 32-bit x86 computes in the x87's 80-bit registers by default and rounds to binary64 only when a
# value is stored, so a result is rounded twice, or once at the end of a whole expression. GCC
# offers no way out of that for C++ (-fexcess-precision=standard is C alone), and -mpc64 narrows
# the significand but not the exponent range. The SSE2 unit rounds every operation to binary64,
# subnormals and overflow included, so the program computes there. Debian 13's i386 requires
# SSE2; Debian 12's baseline, the i686, does not have it, and this program needs it there too.
# The C++ library stays built for the x87: decimal_normaliser.cpp sets its precision to binary64
# for the conversion it asks of it.
include(CheckCXXSourceCompiles)
# Sets `result` where the compiler, with the flags the build gives it, predefines `macro`: what
# the target is, told by the compiler itself rather than by CMAKE_SYSTEM_PROCESSOR, which is
# whatever a toolchain file says (and x86_64 for a -m32 build as well).
function(quendral_check_target result macro)
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("#ifndef ${macro}\n#error not the target\n#endif\nint main() {}"
    ${result})
endfunction()
quendral_check_target(QUENDRAL_TARGET_X86_64 __x86_64__)
quendral_check_target(QUENDRAL_TARGET_X86_32 __i386__)
quendral_check_target(QUENDRAL_TARGET_ARM_32 __arm__)
quendral_check_target(QUENDRAL_TARGET_ARM_HARD_FLOAT __ARM_PCS_VFP)
quendral_check_target(QUENDRAL_TARGET_AARCH64 __aarch64__)
quendral_check_target(QUENDRAL_TARGET_PPC64 __powerpc64__)
quendral_check_target(QUENDRAL_TARGET_S390X __s390x__)
if(QUENDRAL_TARGET_X86_32)
  target_compile_options(quendral_options INTERFACE -msse2 -mfpmath=sse)
endif()
# On 32-bit ARM, GCC notes every std::span passed by value: its passing changed in GCC 7.1, which
# matters only beside code built by an older GCC, and nothing of the program is.
if(QUENDRAL_TARGET_ARM_32)
  target_compile_options(quendral_options INTERFACE -Wno-psabi)
endif()
# Files of 2 GiB and more, and file systems with 64-bit inode numbers, on 32-bit targets too: the
# 64-bit off_t and ino_t of the large-file interface. On 64-bit targets they are those already.
target_compile_definitions(quendral_options INTERFACE _FILE_OFFSET_BITS=64)
target_compile_options(quendral_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  $<$<BOOL:${QUENDRAL_WARNINGS_AS_ERRORS}>:-Werror>)
target_link_libraries(quendral_options INTERFACE quendral_hardening)

# Sanitizers and the standard library's assertions, for every target that quendral_options
# reaches. They are options of the build rather than compiler flags in CMAKE_CXX_FLAGS, so that
# a user's own CXXFLAGS stay in force beside them; the asan, libcxx and fuzz presets set
# them. QUENDRAL_SANITIZE is a list of what -fsanitize= takes: address;undefined, say, and for
# the fuzz targets fuzzer-no-link as well. Any finding ends the run, and a Debug build is
# optimised a little (-O1, as AddressSanitizer advises), so that the suite still runs in seconds.
set(QUENDRAL_SANITIZE "" CACHE STRING
    "Sanitizers for every target, as a list for -fsanitize= (e.g. address;undefined)")
option(QUENDRAL_ASSERTIONS
       "Build with the standard library's assertions (libstdc++'s, or libc++'s hardening)" OFF)
if(QUENDRAL_SANITIZE)
  list(JOIN QUENDRAL_SANITIZE "," quendral_sanitizers)
  target_compile_options(quendral_options INTERFACE
    -fsanitize=${quendral_sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer
    $<$<CONFIG:Debug>:-O1>)
  target_link_options(quendral_options INTERFACE -fsanitize=${quendral_sanitizers})
endif()
# libc++ checks what _GLIBCXX_ASSERTIONS checks in libstdc++ in its hardening mode: from LLVM 18
# on, a mode named by _LIBCPP_HARDENING_MODE; before, the one switch _LIBCPP_ENABLE_ASSERTIONS,
# which LLVM 18 deprecates.
if(QUENDRAL_ASSERTIONS)
  target_compile_definitions(quendral_options INTERFACE _GLIBCXX_ASSERTIONS)
  check_cxx_source_compiles([[
#include <version>
#if !defined(_LIBCPP_VERSION)
#error not libc++
#endif
int main() {}]] QUENDRAL_LIBCXX)
  check_cxx_source_compiles([[
#include <version>
#if !defined(_LIBCPP_VERSION) || _LIBCPP_VERSION < 180000
#error no hardening modes
#endif
int main() {}]] QUENDRAL_LIBCXX_HARDENING_MODES)
  if(QUENDRAL_LIBCXX_HARDENING_MODES)
    target_compile_definitions(quendral_options INTERFACE
      _LIBCPP_HARDENING_MODE=_LIBCPP_HARDENING_MODE_EXTENSIVE)
  elseif(QUENDRAL_LIBCXX)
    target_compile_definitions(quendral_options INTERFACE _LIBCPP_ENABLE_ASSERTIONS=1)
  endif()
endif()
