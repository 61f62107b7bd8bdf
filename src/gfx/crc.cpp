/*
 * Computes CRCs through a backend chosen at compile time, whose argument orders differ; the
 * screen's CRC covers only the stored palette indices.
 */
#include "gfx/crc.h"

#include "gfx/device.h"

#if QV_CRC_LIBDEFLATE
#include <libdeflate.h>
#endif

namespace qv {

uint32_t crc32_bytes(const uint8_t* data, size_t size, uint32_t crc) {
#if QV_CRC_LIBDEFLATE
    return libdeflate_crc32(crc, data, size);
#else
    return crc32_portable(data, size, crc);
#endif
}

uint32_t framebuffer_crc(const Device& d) {
    return crc32_bytes(d.pixels.data(), d.pixels.size());
}

} // namespace qv
