#include "model_reader.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "from_chars_or_limit.hpp"

namespace quendral::test {

namespace {

bool is_blank(int c) { return c == ' ' || c == '\t'; }
bool is_decimal_digit(int c) { return c >= '0' && c <= '9'; }
bool is_plus_or_minus(int c) { return c == '+' || c == '-'; }
bool is_exponent_letter(int c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }
int lower_case(int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// The decimal number sign int.frac x 10^exponent as the nearest binary64. The parts are the
// file's own digits; from_chars takes them all, however many.
struct decimal_parts {
    bool negative = false;
    std::string_view integer;
    std::string_view fraction;
    bool exponent_negative = false;
    std::string_view exponent;
};

// An exponent this large moves the point past every digit the model is ever given (its inputs
// are far shorter than this many bytes), so capping it changes no result.
constexpr std::int64_t model_exponent_cap = 1'000'000'000;

double to_binary64(const decimal_parts& parts) {
    std::int64_t exponent = 0;
    for (const char digit : parts.exponent) {
        exponent = std::min<std::int64_t>(exponent * 10 + (digit - '0'), model_exponent_cap);
    }
    if (parts.exponent_negative) exponent = -exponent;

    std::string text = parts.negative ? "-" : "";
    text.append(parts.integer.empty() ? std::string_view("0") : parts.integer);
    text += '.';
    text.append(parts.fraction.empty() ? std::string_view("0") : parts.fraction);
    text += 'e';
    text += std::to_string(exponent);

    const std::optional<double> value = from_chars_or_limit(text);
    if (!value) std::abort();  // the model built a text that is no number: a fault of the model
    return *value;
}

}  // namespace

struct model_reader::item {
    std::uint64_t repeat = 1;  // how many items it fills
    bool has_value = true;     // false for r*
    double value = 0.0;
};

int model_reader::byte_at(std::size_t at) const {
    return at < bytes_.size() ? static_cast<unsigned char>(bytes_[at]) : -1;
}

// A line ends with a newline, or a carriage return directly before one.
bool model_reader::line_end_at(std::size_t at) const {
    return byte_at(at) == '\n' || (byte_at(at) == '\r' && byte_at(at + 1) == '\n');
}

// What may follow a value: a blank, a comma, a slash, a line end or the end of the file.
bool model_reader::value_end_at(std::size_t at) const {
    const int c = byte_at(at);
    return c == -1 || is_blank(c) || c == ',' || c == '/' || line_end_at(at);
}

void model_reader::skip_blanks_and_line_ends() {
    for (;;) {
        if (is_blank(byte_at(at_))) {
            ++at_;
        } else if (line_end_at(at_)) {
            at_ += byte_at(at_) == '\r' ? std::size_t{2} : std::size_t{1};
            ++line_;
            line_start_ = at_;
        } else {
            return;
        }
    }
}

// The rest of the line goes unseen. A last line without a newline ends all the same.
void model_reader::move_to_next_line() {
    const std::size_t newline = bytes_.find('\n', at_);
    at_ = newline == std::string_view::npos ? bytes_.size() : newline + 1;
    if (at_ > line_start_) {
        ++line_;
        line_start_ = at_;
    }
}

read_failure model_reader::parse_word(std::size_t& at, bool negative, double& value) const {
    // The longest of the words that the text starts with, in any letter case.
    std::string_view word;
    for (const std::string_view candidate : {"infinity", "inf", "nan"}) {
        bool matches = true;
        for (std::size_t k = 0; k < candidate.size() && matches; ++k) {
            matches = lower_case(byte_at(at + k)) == candidate[k];
        }
        if (matches) {
            word = candidate;
            break;
        }
    }
    if (word.empty()) return read_failure::not_a_number;
    at += word.size();
    value = word == "nan" ? std::numeric_limits<double>::quiet_NaN()
                          : std::numeric_limits<double>::infinity();
    if (negative) value = -value;
    return value_end_at(at) ? read_failure::none : read_failure::unexpected_character;
}

read_failure model_reader::parse_value(std::size_t& at, double& value) const {
    decimal_parts parts;
    const bool signed_value = is_plus_or_minus(byte_at(at));
    if (signed_value) parts.negative = byte_at(at++) == '-';
    const int lead = lower_case(byte_at(at));
    if (lead == 'i' || lead == 'n') return parse_word(at, parts.negative, value);
    if (!is_decimal_digit(lead) && lead != '.') {
        return signed_value ? read_failure::no_digits : read_failure::not_a_number;
    }

    // Digits with at most one point, and at least one digit.
    std::size_t from = at;
    while (is_decimal_digit(byte_at(at))) ++at;
    parts.integer = bytes_.substr(from, at - from);
    if (byte_at(at) == '.') {
        from = ++at;
        while (is_decimal_digit(byte_at(at))) ++at;
        parts.fraction = bytes_.substr(from, at - from);
    }
    if (parts.integer.empty() && parts.fraction.empty()) return read_failure::no_digits;

    // A letter with an optionally signed integer, or a sign and an integer.
    const int c = byte_at(at);
    if (is_exponent_letter(c) || is_plus_or_minus(c)) {
        if (is_exponent_letter(c)) ++at;
        if (is_plus_or_minus(byte_at(at))) parts.exponent_negative = byte_at(at++) == '-';
        from = at;
        while (is_decimal_digit(byte_at(at))) ++at;
        if (at == from) return read_failure::exponent_without_digits;
        parts.exponent = bytes_.substr(from, at - from);
    }
    if (!value_end_at(at)) return read_failure::unexpected_character;
    value = to_binary64(parts);
    return read_failure::none;
}

read_failure model_reader::parse_item(std::size_t& at, item& out) const {
    out = item{};
    // r*c or r*: unsigned digits directly before an asterisk.
    std::size_t star = at;
    while (is_decimal_digit(byte_at(star))) ++star;
    if (star == at || byte_at(star) != '*') return parse_value(at, out.value);

    const std::string_view count = bytes_.substr(at, star - at);
    if (count.find_first_not_of('0') == std::string_view::npos) {
        return read_failure::zero_repeat_count;
    }
    // Only whether the count passes the items left matters; it saturates far above two.
    out.repeat = 0;
    for (const char digit : count) {
        out.repeat = std::min<std::uint64_t>(out.repeat * 10 + static_cast<unsigned>(digit - '0'),
                                             1'000'000);
    }
    at = star + 1;
    if (value_end_at(at)) {
        out.has_value = false;
        return read_failure::none;
    }
    return parse_value(at, out.value);
}

offending_text model_reader::quote(std::size_t from) const {
    offending_text text{};
    std::size_t end = from;
    while (!value_end_at(end)) ++end;
    text.size = std::min(end - from, offending_text::capacity);
    bytes_.copy(text.bytes, text.size, from);
    text.truncated = end - from > offending_text::capacity;
    return text;
}

read_result model_reader::read(std::span<double> items) {
    read_result result{};
    result.start_line = line_;
    std::size_t filled = 0;
    bool only_blanks_so_far = true;  // nothing but blanks since the read began
    bool comma_last = false;         // a comma, and only blanks since
    while (filled < items.size()) {
        skip_blanks_and_line_ends();
        const int c = byte_at(at_);
        if (c == -1) {
            result.failure = read_failure::end_of_file;
            return result;
        }
        if (c == '/') break;
        if (c == ',') {
            const bool null_value =
                comma_last || (only_blanks_so_far && line_ == result.start_line);
            if (null_value) ++filled;
            ++at_;
            comma_last = true;
            only_blanks_so_far = false;
            continue;
        }
        std::size_t at = at_;
        item it;
        const read_failure failure = parse_item(at, it);
        if (failure != read_failure::none) {
            result.failure = failure;
            result.where = position();
            result.text = quote(at_);
            return result;
        }
        at_ = at;
        for (std::uint64_t k = 0; k < it.repeat && filled < items.size(); ++k, ++filled) {
            if (it.has_value) items[filled] = it.value;
        }
        comma_last = false;
        only_blanks_so_far = false;
    }
    move_to_next_line();
    return result;
}

int model_reader::peek() const { return byte_at(at_); }

text_position model_reader::position() const {
    return {line_, static_cast<std::uint64_t>(at_ - line_start_) + 1};
}

}  // namespace quendral::test
