// The daily challenge and the board's other uses of cryptography (nettle, as
// the best games' proofs use it; random bytes from getrandom):
// one seed and mode a UTC day, derived from the date and the server's
// secret, so nobody knows a day's game before it starts; single-use tokens;
// hashes of replays and of client addresses.
#pragma once

#include <cstdint>
#include <string>

namespace qv::board {

constexpr const char* DAILY_SPEED = "normal";

struct Daily {
    std::string day; // YYYY-MM-DD
    uint32_t seed = 0;
    std::string mode; // "640x480"
    std::string speed = DAILY_SPEED;
};

Daily daily_challenge(const std::string& secret, const std::string& day);

std::string day_text(int64_t unix_ms); // the UTC day, YYYY-MM-DD
int64_t now_ms();                      // the wall clock
std::string random_hex(int bytes);     // from the system's random source
std::string sha256_hex(const std::string& data);
std::string hmac_sha256_hex(const std::string& key, const std::string& data);

// A client address as kept for rate limits: salted with the secret and the
// day, so it says nothing once the day is over.
std::string address_hash(const std::string& secret, const std::string& day,
                         const std::string& address);

} // namespace qv::board
