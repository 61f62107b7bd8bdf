// Writes quilvarendos-protocol.js (page_protocol.h) to the file named, for
// build.sh: the page's numbers as the module's headers have them.
#include <cstdio>
#include <fstream>

#include "platform/web/page_protocol.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.js\n", argv[0]);
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << qv::page_protocol_js();
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: could not write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
