// The screen's CRC kept up to date from what changed. CRC-32 is linear: the
// CRC of a picture after some bytes changed is the old CRC xor the CRC, from
// a zero register, of the change (old xor new bytes, zero elsewhere), and a
// changed word's part in that is its own CRC carried through the zero bytes
// after it. Only the spans the device noted are compared with the picture of
// the last CRC. Natively each changed word is multiplied without carries by
// its power of x and the sum reduced once; elsewhere (the WebAssembly build)
// tables do it: pixels are palette indices, so a changed byte differs in its
// low four bits only, a table per pair of columns gives the part of two such
// bytes at the end of their row, and operators "through one row of zeros",
// two, four, ... carry the rows to the screen's end.
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "gfx/crc.h"
#include "gfx/device.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QV_CRC_CLMUL 1
#include <immintrin.h>
#else
#define QV_CRC_CLMUL 0
#endif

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
    // The register after one byte, from zero.
    std::array<uint32_t, 256> bytes{};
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
    for (uint32_t b = 0; b < 256; ++b)
        t->bytes[b] = through_zero_byte(b);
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

// x^(8n) mod P for each 8-byte word of a screen of `m`, n the bytes after
// it (x^0 is the top bit; a zero byte multiplies by x^8).
std::vector<uint32_t> make_word_powers(Mode m) {
    std::vector<uint32_t> power(static_cast<size_t>(m.width) * static_cast<size_t>(m.height) / 8);
    std::array<uint32_t, 256> bytes{};
    for (uint32_t b = 0; b < 256; ++b)
        bytes[b] = through_zero_byte(b);
    uint32_t p = 0x80000000u;
    for (size_t i = power.size(); i-- > 0;) {
        power[i] = p;
        for (int k = 0; k < 8; ++k)
            p = bytes[p & 0xFFu] ^ (p >> 8);
    }
    return power;
}

// Made the first time a screen of that mode asks for them.
template <size_t M>
const std::vector<uint32_t>* word_powers_of_mode() {
    static const std::vector<uint32_t> power = make_word_powers(SUPPORTED_MODES[M]);
    return &power;
}

template <size_t... M>
const std::vector<uint32_t>* word_powers_for(int width, int height, std::index_sequence<M...>) {
    const std::vector<uint32_t>* found = nullptr;
    ((found = found == nullptr && SUPPORTED_MODES[M].width == width &&
                      SUPPORTED_MODES[M].height == height
                  ? word_powers_of_mode<M>()
                  : found),
     ...);
    return found;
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
    k.word_powers = k.tables
                        ? word_powers_for(d.width, d.height,
                                          std::make_index_sequence<std::size(SUPPORTED_MODES)>{})
                        : nullptr;
    k.valid = k.tables != nullptr && k.word_powers != nullptr;
    k.shown = k.valid ? d.pixels : std::vector<uint8_t>{};
    c = ChangedRows{};
    c.on = k.valid;
    if (c.on) c.rows.assign(height, RowSpan{});
    return k.crc;
}

} // namespace

namespace {

// Works out one row's change from its words `first` to `end` (columns, the
// first a multiple of 8), carried to the row's end, and brings the kept
// picture up to date there. Each word's change is xored into `high_bits`.
using RowChange = uint32_t (*)(const ScreenCrcTables& t, const uint8_t* now_row, uint8_t* was_row,
                               size_t first, size_t end, uint64_t& high_bits);

uint32_t row_change_by_tables(const ScreenCrcTables& t, const uint8_t* now_row, uint8_t* was_row,
                              size_t first, size_t end, uint64_t& high_bits) {
    const size_t half = static_cast<size_t>(t.width) / 2;
    uint32_t in_row = 0;
    for (size_t x = first; x < end; x += 8) {
        uint64_t now = 0, was = 0;
        std::memcpy(&now, now_row + x, 8);
        std::memcpy(&was, was_row + x, 8);
        std::memcpy(was_row + x, &now, 8);
        const uint64_t delta = now ^ was;
        high_bits |= delta;
        // Bytes 0, 2, 4 and 6 of `pairs` are the changes of pixels (0, 1),
        // (2, 3), ... as two nibbles each. No branch: whether a word changed
        // is too hard to guess.
        const uint64_t pairs = delta | (delta >> 4);
        const uint32_t* const at = t.pairs.data() + x / 2;
        in_row ^= at[(pairs & 0xFFu) * half] ^ at[((pairs >> 16) & 0xFFu) * half + 1] ^
                  at[((pairs >> 32) & 0xFFu) * half + 2] ^ at[((pairs >> 48) & 0xFFu) * half + 3];
    }
    return in_row;
}

// The kept CRC when nothing needs working out (or it had to be taken
// whole), else nullopt.
std::optional<uint32_t> kept_as_it_is(const Device& d) {
    const KeptCrc& k = d.kept_crc;
    const ChangedRows& c = d.changes;
    if (!k.valid || !c.on || k.shown.size() != d.pixels.size()) return take_whole(d);
    if (c.top > c.bottom) return k.crc;
    return std::nullopt;
}

uint32_t kept_crc(const Device& d, RowChange row_change) {
    static_assert(std::endian::native == std::endian::little, "pixels are read 8 at a time");
    if (const auto as_it_is = kept_as_it_is(d)) return *as_it_is;
    KeptCrc& k = d.kept_crc;
    ChangedRows& c = d.changes;
    const ScreenCrcTables& t = *k.tables;
    const auto width = static_cast<size_t>(d.width);
    uint32_t change = 0; // the change's CRC so far, carried to the end of row `last`
    int last = -1;
    uint64_t high_bits = 0;
    for (int y = c.top; y <= c.bottom; ++y) {
        RowSpan& span = c.rows[static_cast<size_t>(y)];
        if (span.lo > span.hi) continue;
        const size_t row = static_cast<size_t>(y) * width;
        // Whole 8-byte words: the bytes beside the span did not change.
        const uint32_t in_row = row_change(t, d.pixels.data() + row, k.shown.data() + row,
                                           static_cast<size_t>(span.lo) & ~size_t{7},
                                           static_cast<size_t>(span.hi) + 1, high_bits);
        span = RowSpan{};
        change = (last < 0 ? 0 : through_rows(t, change, static_cast<size_t>(y - last))) ^ in_row;
        last = y;
    }
    c.top = ChangedRows{}.top;
    c.bottom = -1;
    // A byte beyond the palette: the look-up tables do not cover it.
    if (high_bits & 0xF0F0F0F0F0F0F0F0u) return take_whole(d);
    if (last >= 0) k.crc ^= through_rows(t, change, static_cast<size_t>(d.height - 1 - last));
    return k.crc;
}

#if QV_CRC_CLMUL
// The same by carry-less multiplication, for any byte values: each changed
// word times x^(8n) mod P (n the bytes after it on the screen), the
// products summed unreduced, and the sum reduced once by running it through
// the CRC register as 12 bytes.
__attribute__((target("pclmul"))) uint32_t kept_crc_by_clmul(const Device& d) {
    if (const auto as_it_is = kept_as_it_is(d)) return *as_it_is;
    KeptCrc& k = d.kept_crc;
    ChangedRows& c = d.changes;
    const std::vector<uint32_t>& power = *k.word_powers;
    const auto width = static_cast<size_t>(d.width);
    const uint8_t* const now_px = d.pixels.data();
    uint8_t* const was_px = k.shown.data();
    __m128i sum = _mm_setzero_si128();
    for (int y = c.top; y <= c.bottom; ++y) {
        RowSpan& span = c.rows[static_cast<size_t>(y)];
        if (span.lo > span.hi) continue;
        const size_t row = static_cast<size_t>(y) * width;
        const size_t end = row + static_cast<size_t>(span.hi) + 1;
        for (size_t at = row + (static_cast<size_t>(span.lo) & ~size_t{7}); at < end; at += 8) {
            uint64_t now = 0, was = 0;
            std::memcpy(&now, now_px + at, 8);
            std::memcpy(&was, was_px + at, 8);
            std::memcpy(was_px + at, &now, 8);
            const __m128i delta = _mm_cvtsi64_si128(static_cast<long long>(now ^ was));
            const __m128i shift = _mm_cvtsi32_si128(static_cast<int>(power[at / 8]));
            sum = _mm_xor_si128(sum, _mm_clmulepi64_si128(delta, shift, 0x00));
        }
        span = RowSpan{};
    }
    c.top = ChangedRows{}.top;
    c.bottom = -1;
    // Bit m of the sum stands for x^(94 - m); one bit up, its 96 bits are
    // 12 message bytes, whose CRC is the sum times x^32 mod P.
    const auto lo = static_cast<uint64_t>(_mm_cvtsi128_si64(sum));
    const auto hi = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sum, sum)));
    const uint64_t bytes_lo = lo << 1, bytes_hi = hi << 1 | lo >> 63;
    const ScreenCrcTables& t = *k.tables;
    uint32_t reg = 0;
    for (unsigned j = 0; j < 64; j += 8)
        reg = t.bytes[(reg ^ (bytes_lo >> j)) & 0xFFu] ^ (reg >> 8);
    for (unsigned j = 0; j < 32; j += 8)
        reg = t.bytes[(reg ^ (bytes_hi >> j)) & 0xFFu] ^ (reg >> 8);
    k.crc ^= reg;
    return k.crc;
}
#endif

} // namespace

uint32_t screen_crc(const Device& d) {
#if QV_CRC_CLMUL
    static const bool clmul = __builtin_cpu_supports("pclmul");
    if (clmul) return kept_crc_by_clmul(d);
#endif
    return kept_crc(d, row_change_by_tables);
}

uint32_t screen_crc_portable(const Device& d) {
    return kept_crc(d, row_change_by_tables);
}

} // namespace qv
