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
target_compile_options(quendral_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  $<$<BOOL:${QUENDRAL_WARNINGS_AS_ERRORS}>:-Werror>)
target_link_libraries(quendral_options INTERFACE quendral_hardening)

# Sanitizers and the standard library's assertions, for every target that quendral_options
# reaches. They are options of the build rather than compiler flags in CMAKE_CXX_FLAGS, so that
# a user's own CXXFLAGS stay in force beside them; the asan, assertions and fuzz presets set
# them. QUENDRAL_SANITIZE is a list of what -fsanitize= takes: address;undefined, say, and for
# the fuzz targets fuzzer-no-link as well. Any finding ends the run, and a Debug build is
# optimised a little (-O1, as AddressSanitizer advises), so that the suite still runs in seconds.
set(QUENDRAL_SANITIZE "" CACHE STRING
    "Sanitizers for every target, as a list for -fsanitize= (e.g. address;undefined)")
option(QUENDRAL_ASSERTIONS "Build with the standard library's assertions (_GLIBCXX_ASSERTIONS)"
       OFF)
if(QUENDRAL_SANITIZE)
  list(JOIN QUENDRAL_SANITIZE "," quendral_sanitizers)
  target_compile_options(quendral_options INTERFACE
    -fsanitize=${quendral_sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer
    $<$<CONFIG:Debug>:-O1>)
  target_link_options(quendral_options INTERFACE -fsanitize=${quendral_sanitizers})
endif()
if(QUENDRAL_ASSERTIONS)
  target_compile_definitions(quendral_options INTERFACE _GLIBCXX_ASSERTIONS)
endif()
