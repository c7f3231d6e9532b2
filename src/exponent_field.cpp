#include "exponent_field.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace quendral {

namespace {

constexpr int significant_digits = 6;

// Longest text: "-0." six digits, then a sign and three exponent digits.
constexpr std::size_t longest_text = 3 + significant_digits + 4;
static_assert(longest_text < exponent_field_width, "a finite value always leaves a blank");

exponent_field_text right_justified(std::string_view text) {
    exponent_field_text field;
    field.fill(' ');
    text.copy(field.data() + (field.size() - text.size()), text.size());
    return field;
}

char* append(char* out, std::string_view text) { return out + text.copy(out, text.size()); }

// Appends the exponent part for a field whose digits read 0.d1...d6 x 10^exponent.
char* append_exponent(char* out, int exponent) {
    const int magnitude = std::abs(exponent);
    if (magnitude < 100) *out++ = 'E';
    *out++ = exponent < 0 ? '-' : '+';
    if (magnitude >= 100) *out++ = static_cast<char>('0' + magnitude / 100);
    *out++ = static_cast<char>('0' + magnitude / 10 % 10);
    *out++ = static_cast<char>('0' + magnitude % 10);
    return out;
}

}  // namespace

exponent_field_text exponent_field(double value) {
    if (std::isnan(value)) return right_justified("NaN");
    if (std::isinf(value)) return right_justified(value < 0 ? "-Infinity" : "Infinity");

    char text[longest_text];
    char* out = text;
    if (value < 0) *out++ = '-';
    *out++ = '0';
    *out++ = '.';
    if (value == 0) {
        out = append(out, "000000");
        out = append_exponent(out, 0);
        return right_justified({text, static_cast<std::size_t>(out - text)});
    }

    // to_chars rounds exactly, ties to even, and carries into the exponent itself:
    // 99.9999999 comes back as "1.00000e+02". Its d.ddddd x 10^k is our 0.dddddd x 10^(k+1).
    char scientific[32];
    const char* const last =
        std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                      std::chars_format::scientific, significant_digits - 1)
            .ptr;
    *out++ = scientific[0];
    out = append(out, {scientific + 2, significant_digits - 1});

    const char* const exponent_text = scientific + 2 + (significant_digits - 1) + 1;  // past 'e'
    int exponent = 0;
    std::from_chars(exponent_text + (*exponent_text == '+' ? 1 : 0), last, exponent);
    out = append_exponent(out, exponent + 1);
    return right_justified({text, static_cast<std::size_t>(out - text)});
}

}  // namespace quendral
