/*
 * Carries a descriptor as SCM_RIGHTS control data beside one ordinary byte. Both directions build
 * the same message, so a count of 1 means it went through, and 0 on receipt means the other end
 * closed.
 */
#include "descriptor_passing.hpp"

#include <sys/socket.h>
#include <cerrno>
#include <cstring>

namespace quendral::e2e {

namespace {

// One byte of data, which a message must carry, and room for one descriptor beside it.
struct descriptor_message {
    char byte = 0;
    iovec data{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr header{};

    descriptor_message() {
        header.msg_iov = &data;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof control;
    }
    // The header points at this object's own members, so a copy's header would still point into
    // the original.
    descriptor_message(const descriptor_message&) = delete;
    descriptor_message& operator=(const descriptor_message&) = delete;
};

}  // namespace

bool send_descriptor(int socket, int fd) {
    descriptor_message message;
    cmsghdr* const header = CMSG_FIRSTHDR(&message.header);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
    // With MSG_NOSIGNAL, a closed peer gives EPIPE, and so false, rather than a SIGPIPE.
    return ::sendmsg(socket, &message.header, MSG_NOSIGNAL) == 1;
}

int receive_descriptor(int socket) {
    descriptor_message message;
    ssize_t got = 0;
    do {
        got = ::recvmsg(socket, &message.header, MSG_CMSG_CLOEXEC);
    } while (got < 0 && errno == EINTR);
    // At end of stream got is 0, so header is null and the result -1.
    const cmsghdr* const header = got == 1 ? CMSG_FIRSTHDR(&message.header) : nullptr;
    if (header == nullptr || header->cmsg_type != SCM_RIGHTS) return -1;
    int fd = -1;
    std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
    return fd;
}

}  // namespace quendral::e2e
