// Saves the application icon (platform/media/icon.h: the target figure as the
// game draws it) as a PNG, each pixel enlarged `scale` times.
//   usage: make_icon OUT.png SCALE
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/media/icon.h"
#include "platform/media/png_writer.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icon OUT.png SCALE\n");
        return 2;
    }
    const int scale = std::atoi(argv[2]);
    if (scale < 1 || scale > 16) {
        std::fprintf(stderr, "make_icon: bad scale %s\n", argv[2]);
        return 2;
    }
    qv::Device icon;
    std::string error;
    if (!qv::draw_icon(icon, scale, error)) {
        std::fprintf(stderr, "make_icon: %s\n", error.c_str());
        return 1;
    }
    if (!qv::write_indexed_png(argv[1], icon, error)) {
        std::fprintf(stderr, "make_icon: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
