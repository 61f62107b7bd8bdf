/*
 * Writes the program's messages to the standard streams and fills in those streams when the
 * program was started without them.
 */
#include "platform/native/console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace qv {

std::string printable(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out;
}

void print_error(std::string_view message) {
    const std::string line = "quilvarendos: " + printable(message) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

bool print_line(std::string_view text, bool to_stderr) {
    std::FILE* f = to_stderr ? stderr : stdout;
    const std::string line = std::string(text) + "\n";
    const bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
    // fflush stands first so that it runs even after a short write; a full disk may show only at
    // this point.
    return std::fflush(f) == 0 && ok && std::ferror(f) == 0;
}

void ensure_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        // open takes the lowest free descriptor, which is fd itself when those below it are open;
        // dup2 covers the other case.
        const int null_fd = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null_fd >= 0 && null_fd != fd) {
            dup2(null_fd, fd);
            close(null_fd);
        }
    }
}

} // namespace qv
