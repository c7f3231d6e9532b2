#include "diagnostic.hpp"

#include <unistd.h>
#include <algorithm>
#include <charconv>

#include "system_io.hpp"

namespace quendral {

diagnostic::diagnostic(int locus) {
    text("quendral:");
    number(static_cast<std::uint64_t>(locus));
    text(": ");
}

diagnostic& diagnostic::text(std::string_view words) {
    // One byte stays free for the newline, which follows the text at all times; a message
    // never comes near the capacity, but a longer one is cut rather than overrun.
    const std::size_t room = capacity - 1 - size_;
    size_ += words.copy(buffer_ + size_, std::min(room, words.size()));
    buffer_[size_] = '\n';
    return *this;
}

diagnostic& diagnostic::number(std::uint64_t value) {
    char digits[20];
    const char* const last = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return text({digits, static_cast<std::size_t>(last - digits)});
}

diagnostic& diagnostic::quoted(std::string_view bytes, bool truncated) {
    static constexpr char hex[] = "0123456789abcdef";
    text("\"");
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (byte == '\\' || byte == '"') {
            // Escaped as well, so that each quote reads back as one byte sequence only.
            const char escaped[] = {'\\', byte};
            text({escaped, sizeof escaped});
        } else if (code >= 0x20 && code < 0x7f) {
            text({&byte, 1});
        } else {
            const char escaped[] = {'\\', 'x', hex[code >> 4], hex[code & 0xf]};
            text({escaped, sizeof escaped});
        }
    }
    text(truncated ? "\"..." : "\"");
    return *this;
}

void diagnostic::emit() const {
    // Nothing is left to report a failure to.
    [[maybe_unused]] const int ignored = write_all(STDERR_FILENO, {buffer_, size_ + 1});
}

}  // namespace quendral
