// Prints every glyph of our 8x8 font as ASCII art, plus a few sample lines,
// so the letters can be checked by eye. Build and run by hand:
//   g++ -std=c++20 -I/work/main/src tests/tools/font_preview.cpp src/gfx/font8x8.cpp
//   ./a.out
#include "gfx/font8x8.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Draws `codes` side by side, one cell each; `bold` overprints every glyph
// one pixel to the right, the way the panel draws its counters.
void print_line(const std::vector<uint8_t>& codes, bool bold = false) {
    for (int y = 0; y < 8; ++y) {
        std::string line;
        for (uint8_t code : codes) {
            unsigned bits = qv::glyph_for(code)[y];
            if (bold) bits |= bits >> 1;
            for (int x = 0; x < 8; ++x)
                line += (bits & (0x80u >> x)) ? '#' : '.';
            line += ' ';
        }
        std::printf("%s\n", line.c_str());
    }
    std::printf("\n");
}

void print_table(int first, int last) {
    for (int row = first; row <= last; row += 8) {
        std::vector<uint8_t> codes;
        std::string labels;
        for (int code = row; code < row + 8 && code <= last; ++code) {
            codes.push_back(static_cast<uint8_t>(code));
            char label[16];
            std::snprintf(label, sizeof label, "0x%02X %c    ", code,
                          code >= 0x20 && code < 0x7F ? code : ' ');
            labels += label;
        }
        std::printf("%s\n", labels.c_str());
        print_line(codes);
    }
}

std::vector<uint8_t> bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

} // namespace

int main() {
    std::printf("== printable ASCII ==\n\n");
    print_table(0x20, 0x7E);
    std::printf("== Hebrew, code page 862 ==\n\n");
    print_table(0x80, 0x9A);
    std::printf("== placeholder (0x00) ==\n\n");
    print_line({0x00});

    std::printf("== samples ==\n\n");
    print_line(bytes("QUILVARENDOS"));
    print_line(bytes("Score 1234567890"));
    std::printf("digits drawn bold:\n");
    print_line(bytes("0123456789"), true);
    // Hebrew is stored in screen order, right to left: the first letter of
    // each word is the rightmost byte.
    print_line({0x83, 0x85, 0x97, 0x89, 0x90});                   // nikud (score)
    print_line({0x81, 0x8C, 0x99, 0x20, 0x8D, 0x85, 0x8C, 0x99}); // shalav, shalom
    print_line({0x8A, 0x8B, 0x20, 0x8D, 0x8E, 0x20, 0x8F, 0x90}); // kaf, mem, nun pairs
    print_line({0x93, 0x94, 0x20, 0x95, 0x96, 0x20, 0x98, 0x83}); // pe, tsadi, resh/dalet
    return 0;
}
