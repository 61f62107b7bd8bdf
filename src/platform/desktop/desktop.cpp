// Placeholder until the SDL2 window lands: runs nothing.
#include "platform/desktop/desktop.h"

#include <cstdio>

namespace qv {
int run_desktop(const Options&) {
    std::fprintf(stderr, "Graphics Error no window support in this build\n");
    return 1;
}
} // namespace qv
