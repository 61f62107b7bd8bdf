// CRC-32 (the zlib polynomial, as zlib's crc32() computes it) of bytes and of
// the whole framebuffer. Traces, replays and proofs take the screen's CRC
// every frame: screen_crc() keeps it up to date from what the device drew,
// and framebuffer_crc(), the reference, takes it of every byte (natively
// libdeflate's folding CRC, in the WebAssembly build the portable one; all
// give the same numbers).
#pragma once

#include <cstddef>
#include <cstdint>

namespace qv {

struct Device;

// `crc` is the CRC of the bytes before these (0 to start).
uint32_t crc32_bytes(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t framebuffer_crc(const Device& d);

// The same number as framebuffer_crc(d), worked out from the rows and
// columns drawn since it was last asked for. The first call (and the first
// after INITGRAPH) takes it whole and starts the device noting its changes;
// only the device's operations are noted, so nothing else may write pixels.
uint32_t screen_crc(const Device& d);
// The same by table look-ups only (natively x86 multiplies without carries
// instead): what the WebAssembly build uses, and what the native one is
// checked against.
uint32_t screen_crc_portable(const Device& d);

// The table-driven CRC (slicing by 8), in plain C++: what the WebAssembly
// build uses, and what the native one is checked against.
uint32_t crc32_portable(const uint8_t* data, size_t size, uint32_t crc = 0);

} // namespace qv
