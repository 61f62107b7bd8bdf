// The screen CRC: the native one (libdeflate) and the portable one that the
// WebAssembly build uses must give the same number for every buffer, or the
// browser's per-frame CRCs would stop matching the native trace.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "gfx/crc.h"
#include "gfx/device.h"
#include "test_support.h"

namespace qv {
namespace {

uint32_t zlib_crc(const uint8_t* data, size_t size, uint32_t crc = 0) {
    return static_cast<uint32_t>(crc32(crc, data, static_cast<uInt>(size)));
}

TEST(Crc, PortableAndNativeAgreeWithZlibOnRandomBuffers) {
    std::mt19937 rng(12345);
    std::vector<uint8_t> buf(70000);
    for (uint8_t& b : buf)
        b = static_cast<uint8_t>(rng());
    // Every length up to 300 (all tails and alignments of the 8-byte loop),
    // then random lengths and offsets up to the whole buffer.
    for (size_t n = 0; n <= 300; ++n) {
        const size_t off = n % 13;
        const uint32_t want = zlib_crc(buf.data() + off, n);
        ASSERT_EQ(crc32_portable(buf.data() + off, n), want) << n;
        ASSERT_EQ(crc32_bytes(buf.data() + off, n), want) << n;
    }
    for (int i = 0; i < 500; ++i) {
        const size_t off = rng() % 64;
        const size_t n = rng() % (buf.size() - off);
        const uint32_t start = i % 3 == 0 ? 0 : static_cast<uint32_t>(rng());
        const uint32_t want = zlib_crc(buf.data() + off, n, start);
        ASSERT_EQ(crc32_portable(buf.data() + off, n, start), want) << n;
        ASSERT_EQ(crc32_bytes(buf.data() + off, n, start), want) << n;
    }
}

TEST(Crc, ChainedPartsGiveTheWholeBuffersCrc) {
    std::vector<uint8_t> buf(4099);
    for (size_t i = 0; i < buf.size(); ++i)
        buf[i] = static_cast<uint8_t>(i * 7 + i / 300);
    const uint32_t whole = crc32_bytes(buf.data(), buf.size());
    for (size_t cut : {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{2048}, buf.size()}) {
        EXPECT_EQ(crc32_bytes(buf.data() + cut, buf.size() - cut, crc32_bytes(buf.data(), cut)),
                  whole);
        EXPECT_EQ(
            crc32_portable(buf.data() + cut, buf.size() - cut, crc32_portable(buf.data(), cut)),
            whole);
    }
}

TEST(Crc, PortableAndNativeAgreeOnRealScreens) {
    // Whole games' screens on every mode, every 37th frame.
    for (Mode m : SUPPORTED_MODES) {
        SCOPED_TRACE(::testing::PrintToString(m));
        auto g = test::started_game(m, 3, true);
        for (int frame = 0; frame < 1500 && g->end == GameEnd::none; ++frame) {
            step_game(*g);
            if (frame % 37 != 0) continue;
            const std::vector<uint8_t>& px = g->dev.pixels;
            const uint32_t want = zlib_crc(px.data(), px.size());
            ASSERT_EQ(framebuffer_crc(g->dev), want) << frame;
            ASSERT_EQ(crc32_portable(px.data(), px.size()), want) << frame;
        }
    }
}

} // namespace
} // namespace qv
