# How the decimal normaliser rounds its bounded text to binary64 (src/decimal_normaliser.cpp).
#
# std::from_chars on double where the C++ library has it; libc++ before LLVM 20, the C++ library
# of macOS and of the BSDs' clang, has none. There the text goes to the C library's strtod
# (src/strtod_conversion.cpp), which glibc, musl, macOS's libc and the BSDs' all round
# correctly, with the same results. (The Windows program, built with GCC's libstdc++, takes
# from_chars.) The program never leaves the "C" locale it starts
# in, so strtod takes '.' as the decimal point wherever it runs. What decides is the call
# itself, compiled and linked with the build's own compiler and flags, not the library's name
# or version.
#
# QUENDRAL_CONVERSION_FALLBACK takes the strtod way with any library, so that a build whose
# library has from_chars can test it too.

include(CheckCXXSourceCompiles)

function(quendral_check_conversion result source)
  set(CMAKE_REQUIRED_FLAGS "${CMAKE_CXX20_STANDARD_COMPILE_OPTION}")
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("${source}" ${result})
endfunction()

quendral_check_conversion(QUENDRAL_HAVE_FLOAT_FROM_CHARS [[
#include <charconv>
int main(int argc, char** argv) {
    double value = 0.0;
    return static_cast<int>(std::from_chars(argv[0], argv[0] + argc, value).ec);
}]])

option(QUENDRAL_CONVERSION_FALLBACK
       "Round decimal text with strtod even where std::from_chars could" OFF)
if(QUENDRAL_CONVERSION_FALLBACK OR NOT QUENDRAL_HAVE_FLOAT_FROM_CHARS)
  set(QUENDRAL_CONVERSION_STRTOD ON)
  message(STATUS "Decimal conversion: strtod")
else()
  set(QUENDRAL_CONVERSION_STRTOD OFF)
  message(STATUS "Decimal conversion: std::from_chars")
endif()
