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
