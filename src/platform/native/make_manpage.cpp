// Writes the manual page, made from the --help text, at build time.
//   usage: make_manpage OUT SECTION
#include <cstdio>
#include <string>

#include "driver/help.h"
#include "driver/version.h"
#include "platform/native/manpage.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_manpage OUT SECTION\n");
        return 2;
    }
    const std::string page = qv::manual_page(qv::help_page(), argv[2], qv::GAME_VERSION);
    std::FILE* f = std::fopen(argv[1], "wb");
    if (f == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(page.data(), 1, page.size(), f) == page.size();
    if (std::fclose(f) != 0 || !written) {
        std::fprintf(stderr, "make_manpage: cannot write %s\n", argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
