#include <array>

#include "gfx/crc.h"

namespace qv {

namespace {
// CRC_TABLES[0] is the usual byte-at-a-time table; CRC_TABLES[k] advances a
// byte's contribution past k more zero bytes, so eight bytes can be folded in
// with eight look-ups ("slicing by 8").
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;
constexpr CrcTables make_crc_tables() {
    CrcTables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (size_t k = 1; k < 8; ++k)
        for (size_t i = 0; i < 256; ++i)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFFu];
    return t;
}
constexpr CrcTables CRC_TABLES = make_crc_tables();

uint32_t load_le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
} // namespace

uint32_t crc32_portable(const uint8_t* data, size_t size, uint32_t crc) {
    const CrcTables& t = CRC_TABLES;
    crc = ~crc;
    for (; size >= 8; data += 8, size -= 8) {
        const uint32_t lo = crc ^ load_le32(data);
        const uint32_t hi = load_le32(data + 4);
        crc = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^
              t[4][lo >> 24] ^ t[3][hi & 0xFFu] ^ t[2][(hi >> 8) & 0xFFu] ^
              t[1][(hi >> 16) & 0xFFu] ^ t[0][hi >> 24];
    }
    for (; size > 0; ++data, --size)
        crc = t[0][(crc ^ *data) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

} // namespace qv
