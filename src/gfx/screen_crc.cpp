// The screen's CRC kept up to date from what changed. CRC-32 is linear: the
// CRC of a picture after some bytes changed is the old CRC xor the CRC, from
// a zero register, of the change (old xor new bytes, zero elsewhere), and a
// change's part in that is its own CRC carried through the zero bytes after
// it. Pixels are palette indices, so a changed byte differs in its low four
// bits only: a table per pair of columns gives the part of any such two
// bytes carried to their row's end, and the rows are carried to the screen's end by operators
// "through one row of zeros", two, four, ... Only the spans the device noted
// are compared with the picture of the last CRC.
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "gfx/crc.h"
#include "gfx/device.h"

namespace qv {

// A linear map of the 32-bit CRC register, by bytes: map(c) is the xor of
// by_byte[k][byte k of c].
using RegisterMap = std::array<std::array<uint32_t, 256>, 4>;

// Enough operators to carry a row through any screen's other rows.
constexpr size_t ROW_POWERS = 11;

struct ScreenCrcTables {
    int width = 0;
    // pairs[(u | v << 4) * width / 2 + x / 2], x even: the part of changes
    // u and v of the pixels at columns x and x + 1, carried to the end of
    // their row. By changes first: most pairs did not change, and their
    // zeros are all in one place.
    std::vector<uint32_t> pairs;
    // rows[i] carries the register through 2^i rows of zero bytes.
    std::array<RegisterMap, ROW_POWERS> rows{};
};

namespace {

constexpr uint32_t POLY = 0xEDB88320u; // reflected, as zlib's

// The register after one zero byte.
uint32_t through_zero_byte(uint32_t c) {
    for (int k = 0; k < 8; ++k)
        c = (c & 1u) ? POLY ^ (c >> 1) : c >> 1;
    return c;
}

uint32_t apply(const RegisterMap& m, uint32_t c) {
    return m[0][c & 0xFFu] ^ m[1][(c >> 8) & 0xFFu] ^ m[2][(c >> 16) & 0xFFu] ^ m[3][c >> 24];
}

// The map whose image of bit j is image(1 << j).
template <typename Image>
RegisterMap map_of(Image&& image) {
    std::array<uint32_t, 32> bit{};
    for (size_t j = 0; j < 32; ++j)
        bit[j] = image(uint32_t{1} << j);
    RegisterMap m{};
    for (size_t k = 0; k < 4; ++k)
        for (size_t b = 0; b < 256; ++b)
            for (size_t j = 0; j < 8; ++j)
                if (b & (size_t{1} << j)) m[k][b] ^= bit[8 * k + j];
    return m;
}

std::unique_ptr<ScreenCrcTables> make_tables(int width) {
    auto t = std::make_unique<ScreenCrcTables>();
    t->width = width;
    const auto w = static_cast<size_t>(width);
    // A byte's CRC from a zero register is the register after it; carried
    // to the row's end, one zero byte per column to its right.
    std::vector<uint32_t> column(w * 16);
    for (uint32_t v = 0; v < 16; ++v)
        column[(w - 1) * 16 + v] = through_zero_byte(v);
    for (size_t x = w - 1; x-- > 0;)
        for (size_t v = 0; v < 16; ++v)
            column[x * 16 + v] = through_zero_byte(column[(x + 1) * 16 + v]);
    t->pairs.resize(w * 128);
    for (size_t x = 0; x < w; x += 2)
        for (size_t uv = 0; uv < 256; ++uv)
            t->pairs[uv * (w / 2) + x / 2] =
                column[x * 16 + (uv & 15)] ^ column[(x + 1) * 16 + (uv >> 4)];
    t->rows[0] = map_of([w](uint32_t c) {
        for (size_t i = 0; i < w; ++i)
            c = through_zero_byte(c);
        return c;
    });
    for (size_t i = 1; i < ROW_POWERS; ++i) {
        const RegisterMap& half = t->rows[i - 1];
        t->rows[i] = map_of([&half](uint32_t c) { return apply(half, apply(half, c)); });
    }
    return t;
}

// The tables for a screen `width` pixels wide, made once for each width
// the device drives; nullptr for any other (or one whose rows are not whole
// 8-byte words).
const ScreenCrcTables* tables_for(int width) {
    static const auto all = [] {
        std::vector<std::unique_ptr<ScreenCrcTables>> out;
        for (const Mode& m : SUPPORTED_MODES) {
            bool seen = false;
            for (const auto& t : out)
                seen = seen || t->width == m.width;
            if (!seen && m.width % 8 == 0) out.push_back(make_tables(m.width));
        }
        return out;
    }();
    for (const auto& t : all)
        if (t->width == width) return t.get();
    return nullptr;
}

// Carries the register through `rows` rows of zero bytes.
uint32_t through_rows(const ScreenCrcTables& t, uint32_t c, size_t rows) {
    for (size_t i = 0; rows != 0; ++i, rows >>= 1)
        if (rows & 1u) c = apply(t.rows[i], c);
    return c;
}

// Takes the CRC whole and starts over from this picture.
uint32_t take_whole(const Device& d) {
    KeptCrc& k = d.kept_crc;
    ChangedRows& c = d.changes;
    k.crc = framebuffer_crc(d);
    const size_t height = static_cast<size_t>(std::max(d.height, 0));
    k.tables = d.pixels.size() == static_cast<size_t>(std::max(d.width, 0)) * height &&
                       height < (size_t{1} << ROW_POWERS)
                   ? tables_for(d.width)
                   : nullptr;
    k.valid = k.tables != nullptr;
    k.shown = k.valid ? d.pixels : std::vector<uint8_t>{};
    c = ChangedRows{};
    c.on = k.valid;
    if (c.on) c.rows.assign(height, RowSpan{});
    return k.crc;
}

} // namespace

uint32_t screen_crc(const Device& d) {
    static_assert(std::endian::native == std::endian::little, "pixels are read 8 at a time");
    KeptCrc& k = d.kept_crc;
    ChangedRows& c = d.changes;
    if (!k.valid || !c.on || k.shown.size() != d.pixels.size()) return take_whole(d);
    if (c.top > c.bottom) return k.crc;
    const ScreenCrcTables& t = *k.tables;
    const auto width = static_cast<size_t>(d.width);
    const size_t half = width / 2;
    const uint8_t* const now_px = d.pixels.data();
    uint8_t* const was_px = k.shown.data();
    uint32_t change = 0; // the change's CRC so far, carried to the end of row `last`
    int last = -1;
    uint64_t high_bits = 0;
    for (int y = c.top; y <= c.bottom; ++y) {
        RowSpan& span = c.rows[static_cast<size_t>(y)];
        if (span.lo > span.hi) continue;
        const size_t row = static_cast<size_t>(y) * width;
        // Whole 8-byte words: the bytes beside the span did not change.
        const size_t end = static_cast<size_t>(span.hi) + 1;
        uint32_t in_row = 0;
        for (size_t x = static_cast<size_t>(span.lo) & ~size_t{7}; x < end; x += 8) {
            uint64_t now = 0, was = 0;
            std::memcpy(&now, now_px + row + x, 8);
            std::memcpy(&was, was_px + row + x, 8);
            std::memcpy(was_px + row + x, &now, 8);
            const uint64_t delta = now ^ was;
            high_bits |= delta;
            // Bytes 0, 2, 4 and 6 of `pairs` are the changes of pixels
            // (0, 1), (2, 3), ... as two nibbles each. No branch: whether a
            // word changed is too hard to guess.
            const uint64_t pairs = delta | (delta >> 4);
            const uint32_t* const at = t.pairs.data() + x / 2;
            in_row ^= at[(pairs & 0xFFu) * half] ^ at[((pairs >> 16) & 0xFFu) * half + 1] ^
                      at[((pairs >> 32) & 0xFFu) * half + 2] ^
                      at[((pairs >> 48) & 0xFFu) * half + 3];
        }
        span = RowSpan{};
        change = (last < 0 ? 0 : through_rows(t, change, static_cast<size_t>(y - last))) ^ in_row;
        last = y;
    }
    c.top = ChangedRows{}.top;
    c.bottom = -1;
    // A byte beyond the palette: the tables do not cover it.
    if (high_bits & 0xF0F0F0F0F0F0F0F0u) return take_whole(d);
    if (last >= 0) k.crc ^= through_rows(t, change, static_cast<size_t>(d.height - 1 - last));
    return k.crc;
}

} // namespace qv
