/* The floor: the system calls a run of quendral needs and nothing else. It opens tmpfile,
 * reads it to the end, closes it, writes a fixed 33-byte line and closes standard output.
 * Linked statically, as the release quendral is, so that the two differ only in what quendral
 * does beyond these calls. */
#include <fcntl.h>
#include <unistd.h>

int main(void) {
    static char buffer[65536];
    static const char line[] = "    0.909091E+01    0.200000E+02\n";
    const int fd = open("tmpfile", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 1;
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
    if (close(fd) != 0) return 1;
    if (write(STDOUT_FILENO, line, sizeof line - 1) != (ssize_t)(sizeof line - 1)) return 1;
    return close(STDOUT_FILENO) == 0 ? 0 : 1;
}
