#pragma once
// On 32-bit x86 the program computes with SSE2, which rounds every operation to binary64
// (cmake/options.cmake), but the C++ library it links is built for the x87, whose registers
// hold 64 significant bits by default: a product made there is rounded to 64 bits and again to
// 53 as it is stored, and can come out an ulp off. with_binary64_x87_precision() makes a call
// with the x87 rounding each result to 53 bits at once, and restores the default after it.
//
// That leaves the x87's wider exponent range, which would still round a subnormal result twice,
// so it is only sound around a call whose floating-point results are normal numbers: the
// library's decimal conversion, std::from_chars on double. It computes in floating point only
// on its fast path, a whole number below 2^53 multiplied or divided by an exact power of ten no
// larger than 10^22, and in integers everywhere else (the subnormal rows of the conversion
// tests hold it to that).
//
// Everywhere else this is nothing: other targets compute in binary64 throughout.

#if defined(__i386__)
#include <fpu_control.h>
#endif

namespace quendral {

// Returns `call()`, made with the x87 rounding to binary64.
template <class Call>
auto with_binary64_x87_precision(Call call) {
#if defined(__i386__)
    fpu_control_t saved = 0;
    _FPU_GETCW(saved);
    // The precision-control field, bits 8 and 9: 10 is 53 bits, 11 the default 64.
    const auto precision_53_bits = static_cast<fpu_control_t>(
        (saved & ~static_cast<fpu_control_t>(_FPU_EXTENDED)) | _FPU_DOUBLE);
    _FPU_SETCW(precision_53_bits);
    const auto result = call();
    _FPU_SETCW(saved);
    return result;
#else
    return call();
#endif
}

}  // namespace quendral
