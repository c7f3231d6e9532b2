#include "file_pieces_io.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <span>
#include <string>
#include <thread>

#include "system_io.hpp"
#include "unique_fd.hpp"

namespace quendral::e2e {

namespace {

bool read_exactly(int fd, std::string& buffer) {
    for (std::size_t done = 0; done < buffer.size();) {
        const ssize_t got = ::read(fd, buffer.data() + done, buffer.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

bool write_pieces(int fd, const file_pieces& content, std::size_t write_size,
                  std::chrono::microseconds pause) {
    for (const file_piece& piece : content) {
        for (std::size_t i = 0; i < piece.repeat; ++i) {
            for (std::size_t done = 0; done < piece.bytes.size(); done += write_size) {
                const std::size_t size = std::min(write_size, piece.bytes.size() - done);
                if (write_all(fd, std::span(piece.bytes).subspan(done, size)) != 0) return false;
                if (pause.count() > 0) std::this_thread::sleep_for(pause);
            }
        }
    }
    return true;
}

void write_file(const std::filesystem::path& path, const file_pieces& content) {
    const unique_fd fd = open_checked(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    check(write_pieces(fd.get(), content, std::size_t{1} << 20, {}), "write the pair file");
}

namespace {

bool reads_pieces(int fd, const file_pieces& content) {
    std::string buffer;
    for (const file_piece& piece : content) {
        buffer.resize(piece.bytes.size());
        for (std::size_t i = 0; i < piece.repeat; ++i) {
            if (!read_exactly(fd, buffer) || buffer != piece.bytes) return false;
        }
    }
    return true;
}

}  // namespace

bool holds_exactly(const std::filesystem::path& path, const file_pieces& content) {
    const unique_fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    char extra = 0;
    return fd.get() >= 0 && reads_pieces(fd.get(), content) && ::read(fd.get(), &extra, 1) == 0;
}

bool starts_with(const std::filesystem::path& path, const file_pieces& content) {
    const unique_fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    return fd.get() >= 0 && reads_pieces(fd.get(), content);
}

}  // namespace quendral::e2e
