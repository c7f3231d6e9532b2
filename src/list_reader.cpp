#include "list_reader.hpp"

#include <algorithm>
#include <limits>
#include <string_view>

#include "decimal_normaliser.hpp"
#include "digit_run.hpp"

namespace quendral {

namespace {

bool is_sign(int c) { return c == '+' || c == '-'; }
int to_lower(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// The bytes of one value or repeat form, taken from the stream one by one so that the first of
// them can be quoted if the text turns out not to be a value.
class token_scanner {
public:
    explicit token_scanner(pair_stream& stream) : stream_(stream), start_(stream.position()) {}

    [[nodiscard]] int peek() { return stream_.peek(); }

    void take() {
        if (text_.size < offending_text::capacity) {
            text_.bytes[text_.size++] = static_cast<char>(stream_.peek());
        } else {
            text_.truncated = true;
        }
        stream_.advance();
    }

    // Takes the digits at the position, handing each buffered piece of the run to `use` before
    // it is taken (a long run comes in pieces, as the buffer cuts it); false where no digit
    // follows.
    template <class Use>
    bool take_digits(Use use) {
        for (bool any = false;; any = true) {
            const std::span<const char> bytes = stream_.window();
            const digit_run run = leading_digits({bytes.data(), bytes.size()});
            if (run.digits().empty()) return any;
            use(run);
            take(run.digits());
            // A run that ends inside the buffer has ended.
            if (run.digits().size() < bytes.size()) return true;
        }
    }

    void take(std::string_view run) {
        const std::size_t quoted = std::min(offending_text::capacity - text_.size, run.size());
        run.copy(text_.bytes + text_.size, quoted);
        text_.size += quoted;
        if (quoted < run.size()) text_.truncated = true;
        stream_.advance(run.size());
    }

    // True when the position holds what may follow a value: a blank, a comma, a slash, a line
    // end or the end of the input.
    [[nodiscard]] bool at_value_end() {
        const int c = stream_.peek();
        return c == pair_stream::end || c == ' ' || c == '\t' || c == ',' || c == '/' ||
               c == '\n' || (c == '\r' && stream_.peek(1) == '\n');
    }

    // Takes the rest of the offending text, as much of it as is quoted.
    void take_rest_of_text() {
        while (!at_value_end() && text_.size < offending_text::capacity) take();
        // The scan itself may already have gone past what is quoted.
        text_.truncated = text_.truncated || !at_value_end();
    }

    [[nodiscard]] text_position start() const { return start_; }
    [[nodiscard]] const offending_text& text() const { return text_; }

private:
    pair_stream& stream_;
    text_position start_;
    offending_text text_{};
};

struct item_token {
    std::uint64_t repeat;  // how many items it fills
    bool has_value;        // false for r*, which fills them with null values
    double value;
};

// The digits before any decimal point, fed to `number`.
struct integer_digits {
    bool any;
    std::uint64_t value;  // as a whole number, saturated: a repeat count
};

integer_digits scan_integer_digits(token_scanner& token, decimal_normaliser& number) {
    constexpr std::uint64_t count_cap = std::numeric_limits<std::uint32_t>::max();
    integer_digits digits{false, 0};
    digits.any = token.take_digits([&](const digit_run& run) {
        number.add_integer_digits(run);
        for (std::size_t i = 0; i < run.digits().size() && digits.value < count_cap; ++i) {
            digits.value = std::min(
                digits.value * 10 + static_cast<std::uint64_t>(run.digits()[i] - '0'), count_cap);
        }
    });
    return digits;
}

// Takes the letters of `word`, in any case; false at the first that differs.
bool take_word(token_scanner& token, const char* word) {
    for (; *word != '\0'; ++word) {
        if (to_lower(token.peek()) != *word) return false;
        token.take();
    }
    return true;
}

read_failure scan_word(token_scanner& token, bool negative, double& value) {
    if (to_lower(token.peek()) == 'n') {
        if (!take_word(token, "nan")) return read_failure::not_a_number;
        value = std::numeric_limits<double>::quiet_NaN();
    } else {
        if (!take_word(token, "inf")) return read_failure::not_a_number;
        if (to_lower(token.peek()) == 'i' && !take_word(token, "inity")) {
            return read_failure::unexpected_character;
        }
        value = std::numeric_limits<double>::infinity();
    }
    if (negative) value = -value;
    return token.at_value_end() ? read_failure::none : read_failure::unexpected_character;
}

// The rest of a number after its integer digits: a fraction, an exponent, and what ends it.
read_failure finish_number(token_scanner& token, decimal_normaliser& number, bool negative,
                           bool have_digits, double& value) {
    if (token.peek() == '.') {
        token.take();
        const bool fraction =
            token.take_digits([&](const digit_run& run) { number.add_fraction_digits(run); });
        have_digits = have_digits || fraction;
    }
    if (!have_digits) return read_failure::no_digits;

    // An exponent is a letter with an optional sign, or a sign on its own (1.5-3).
    int c = token.peek();
    const bool letter = c == 'e' || c == 'E' || c == 'd' || c == 'D';
    if (letter || is_sign(c)) {
        token.take();
        if (letter && is_sign(token.peek())) {
            c = token.peek();
            token.take();
        }
        if (c == '-') number.set_exponent_negative();
        if (!is_digit(token.peek())) return read_failure::exponent_without_digits;
        token.take_digits([&](const digit_run& run) { number.add_exponent_digits(run); });
    }
    if (!token.at_value_end()) return read_failure::unexpected_character;
    value = number.to_binary64(negative);
    return read_failure::none;
}

read_failure scan_value(token_scanner& token, double& value) {
    const int first = token.peek();
    const bool negative = first == '-';
    if (is_sign(first)) token.take();
    const int c = to_lower(token.peek());
    if (c == 'i' || c == 'n') return scan_word(token, negative, value);
    if (!is_sign(first) && !is_digit(c) && c != '.') return read_failure::not_a_number;

    decimal_normaliser number;
    const bool have_digits = scan_integer_digits(token, number).any;
    return finish_number(token, number, negative, have_digits, value);
}

// A value, or a repeat form r*c or r*.
read_failure scan_item(token_scanner& token, item_token& item) {
    item = {1, true, 0.0};
    if (!is_digit(token.peek())) return scan_value(token, item.value);

    // Unsigned digits may be a repeat count; only the byte after them tells.
    decimal_normaliser number;
    const std::uint64_t count = scan_integer_digits(token, number).value;
    if (token.peek() != '*') return finish_number(token, number, false, true, item.value);
    token.take();
    if (count == 0) return read_failure::zero_repeat_count;
    item.repeat = count;
    if (token.at_value_end()) {
        item.has_value = false;
        return read_failure::none;
    }
    return scan_value(token, item.value);
}

read_result& failed_read(read_result& result, const pair_stream& stream) {
    result.failure = read_failure::read_error;
    result.system_errno = stream.read_errno();
    return result;
}

}  // namespace

read_result read_list(pair_stream& stream, std::span<double> items) {
    read_result result{};
    result.start_line = stream.line();

    std::size_t filled = 0;
    bool after_comma = false;  // the last separator was a comma, with only blanks since
    bool started = false;      // the read has met a value, a null value or a comma
    while (filled < items.size()) {
        stream.skip_blanks_and_line_ends();
        const int c = stream.peek();
        if (c == pair_stream::end) {
            if (stream.read_errno() != 0) return failed_read(result, stream);
            result.failure = read_failure::end_of_file;
            return result;
        }
        if (c == '/') break;
        if (c == ',') {
            stream.advance();
            // Two commas with only blanks between them, or one that opens the read's first
            // line, stand for a null value: the item is skipped.
            if (after_comma || (!started && stream.line() == result.start_line)) ++filled;
            after_comma = true;
            started = true;
            continue;
        }

        token_scanner token(stream);
        item_token item{};
        const read_failure failure = scan_item(token, item);
        if (failure != read_failure::none) token.take_rest_of_text();
        // A read(2) failure met in the text wins over what the text looked like: the value may
        // have gone on, or its fault may lie further on, in the bytes that could not be read.
        if (stream.read_errno() != 0) return failed_read(result, stream);
        if (failure != read_failure::none) {
            result.failure = failure;
            result.where = token.start();
            result.text = token.text();
            return result;
        }
        // No more than the items left, so the count fits a size_t on every target.
        const auto count =
            static_cast<std::size_t>(std::min<std::uint64_t>(item.repeat, items.size() - filled));
        for (std::size_t i = 0; i < count; ++i, ++filled) {
            if (item.has_value) items[filled] = item.value;
        }
        after_comma = false;
        started = true;
    }
    // Whatever follows on the line is never examined; repeats left over are dropped with it.
    stream.skip_rest_of_line();
    return result;
}

}  // namespace quendral
