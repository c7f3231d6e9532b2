#include "exact_decimal.hpp"

#include <algorithm>
#include <bit>
#include <vector>

namespace quendral::test {

namespace {

// Little-endian limbs of nine decimal digits: multiplying by small factors is all the
// expansion needs, and the digits then fall out of the limbs with no division.
class decimal_bignum {
public:
    static constexpr std::uint32_t base = 1'000'000'000;

    explicit decimal_bignum(std::uint64_t value) {
        do {
            limbs_.push_back(static_cast<std::uint32_t>(value % base));
            value /= base;
        } while (value != 0);
    }

    // factor < 2^31, so limb * factor + carry stays below 2^63.
    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product % base);
            carry = product / base;
        }
        while (carry != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(carry % base));
            carry /= base;
        }
    }

    void multiply_by_power(std::uint32_t factor, int power, std::uint32_t chunk_factor,
                           int chunk_power) {
        for (; power >= chunk_power; power -= chunk_power) multiply(chunk_factor);
        for (; power > 0; --power) multiply(factor);
    }

    [[nodiscard]] std::string digits() const {
        std::string text = std::to_string(limbs_.back());
        for (auto limb = limbs_.rbegin() + 1; limb != limbs_.rend(); ++limb) {
            const std::string part = std::to_string(*limb);
            text.append(9 - part.size(), '0');
            text += part;
        }
        return text;
    }

private:
    std::vector<std::uint32_t> limbs_;
};

}  // namespace

exact_decimal expand(std::uint64_t mantissa, int binary_exponent) {
    exact_decimal result;
    if (mantissa == 0) return result;
    decimal_bignum number(mantissa);
    // m x 2^-k = m x 5^k x 10^-k: negative powers of two become powers of five.
    if (binary_exponent >= 0) {
        number.multiply_by_power(2, binary_exponent, 1u << 30, 30);
    } else {
        number.multiply_by_power(5, -binary_exponent, 1'220'703'125u, 13);  // 5^13
    }
    result.digits = number.digits();
    result.exponent = static_cast<int>(result.digits.size()) + std::min(binary_exponent, 0);
    result.digits.erase(result.digits.find_last_not_of('0') + 1);
    return result;
}

namespace {

struct binary_parts {
    std::uint64_t mantissa;
    int exponent;
};

binary_parts split(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0) return {fraction, -1074};
    return {fraction | (std::uint64_t{1} << 52), biased - 1075};
}

}  // namespace

exact_decimal expand_magnitude(double value) {
    const binary_parts parts = split(value);
    return expand(parts.mantissa, parts.exponent);
}

exact_decimal expand_midpoint_above(double value) {
    // m x 2^q and the next value up, (m + 1) x 2^q, have (2m + 1) x 2^(q-1) halfway between.
    const binary_parts parts = split(value);
    return expand(2 * parts.mantissa + 1, parts.exponent - 1);
}

}  // namespace quendral::test
