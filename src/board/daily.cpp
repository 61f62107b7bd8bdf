/*
 * Derives each day's challenge from a keyed hash and supplies the clock, random and hashing
 * helpers behind tokens and stored hashes. One function makes the HMAC as raw bytes: the challenge
 * reads its numbers straight from them, while the functions that return text pass theirs through
 * the hex step. Nothing is kept between calls, so the same secret and day give the same challenge,
 * and it can be worked out again when an attempt comes back.
 */
#include "board/daily.h"

#include <nettle/hmac.h>
#include <nettle/sha2.h>
#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <string_view>

#include "gfx/modes.h"

namespace qv::board {

namespace {

std::string hex(const unsigned char* bytes, size_t n) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        out += DIGITS[bytes[i] >> 4];
        out += DIGITS[bytes[i] & 15];
    }
    return out;
}

std::string hmac_bytes(const std::string& key, const std::string& data) {
    hmac_sha256_ctx ctx{};
    hmac_sha256_set_key(&ctx, key.size(), reinterpret_cast<const uint8_t*>(key.data()));
    hmac_sha256_update(&ctx, data.size(), reinterpret_cast<const uint8_t*>(data.data()));
    std::string mac(SHA256_DIGEST_SIZE, '\0');
    hmac_sha256_digest(&ctx, SHA256_DIGEST_SIZE, reinterpret_cast<uint8_t*>(mac.data()));
    return mac;
}

} // namespace

Daily daily_challenge(const std::string& secret, const std::string& day) {
    // The word "daily" keeps this input apart from the "address" one hashed under the same secret.
    // Changing the text changes the challenge of every day, including attempts already handed out.
    const std::string mac = hmac_bytes(secret, "quilvarendos daily " + day);
    const auto byte = [&](size_t i) {
        // Goes through unsigned char because a plain char may be signed: 0xff would otherwise
        // widen to 0xffffffff and spill over the other bytes of the seed.
        return static_cast<uint32_t>(static_cast<unsigned char>(mac[i]));
    };
    Daily d;
    d.day = day;
    // Big-endian: bytes 01 02 03 04 give the seed 0x01020304 on any machine.
    d.seed = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    // The fifth byte picks the mode by remainder, so reordering or resizing SUPPORTED_MODES also
    // changes which mode a given day gets.
    d.mode = mode_text(SUPPORTED_MODES[byte(4) % std::size(SUPPORTED_MODES)]);
    return d;
}

std::string day_text(int64_t unix_ms) {
    const std::time_t t = static_cast<std::time_t>(unix_ms / 1000);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &utc);
    return buf;
}

int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string random_hex(int bytes) {
    std::string raw(static_cast<size_t>(bytes), '\0');
    size_t got = 0;
    while (got < raw.size()) {
        // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop
        // carries on from `got` until the buffer is full.
        const ssize_t n = getrandom(raw.data() + got, raw.size() - got, 0);
        if (n < 0 && errno != EINTR) throw std::runtime_error("no random bytes");
        if (n > 0) got += static_cast<size_t>(n);
    }
    return hex(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

std::string sha256_hex(const std::string& data) {
    sha256_ctx ctx{};
    sha256_init(&ctx);
    sha256_update(&ctx, data.size(), reinterpret_cast<const uint8_t*>(data.data()));
    unsigned char md[SHA256_DIGEST_SIZE];
    sha256_digest(&ctx, SHA256_DIGEST_SIZE, md);
    return hex(md, SHA256_DIGEST_SIZE);
}

std::string hmac_sha256_hex(const std::string& key, const std::string& data) {
    const std::string mac = hmac_bytes(key, data);
    return hex(reinterpret_cast<const unsigned char*>(mac.data()), mac.size());
}

std::string address_hash(const std::string& secret, const std::string& day,
                         const std::string& address) {
    return hmac_sha256_hex(secret, "address " + day + " " + address);
}

} // namespace qv::board
