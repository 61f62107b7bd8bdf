// CRC-32 (the zlib polynomial, as zlib's crc32() computes it) of bytes and of
// the whole framebuffer. Traces and replays take the screen's CRC every
// frame, so this is the traced run's main cost: native builds use
// libdeflate's folding CRC, the WebAssembly build the portable one; both give
// the same numbers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qv {

struct Device;

// `crc` is the CRC of the bytes before these (0 to start).
uint32_t crc32_bytes(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t framebuffer_crc(const Device& d);

// The table-driven CRC (slicing by 8), in plain C++: what the WebAssembly
// build uses, and what the native one is checked against.
uint32_t crc32_portable(const uint8_t* data, size_t size, uint32_t crc = 0);

} // namespace qv
