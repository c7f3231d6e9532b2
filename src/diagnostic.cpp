#include "diagnostic.hpp"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <charconv>

namespace quendral {

diagnostic::diagnostic(int locus_line) {
    text("quendral:");
    number(static_cast<std::uint64_t>(locus_line));
    text(": ");
}

diagnostic& diagnostic::text(std::string_view words) {
    // One byte stays free for the newline; a message never comes near the capacity, but a
    // longer one is cut rather than overrun.
    const std::size_t room = capacity - 1 - size_;
    size_ += words.copy(buffer_ + size_, std::min(room, words.size()));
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
        if (code >= 0x20 && code < 0x7f) {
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
    char line[capacity];
    std::copy_n(buffer_, size_, line);
    line[size_] = '\n';
    std::size_t done = 0;
    while (done <= size_) {
        const ssize_t wrote = ::write(STDERR_FILENO, line + done, size_ + 1 - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return;
        done += static_cast<std::size_t>(wrote);
    }
}

}  // namespace quendral
