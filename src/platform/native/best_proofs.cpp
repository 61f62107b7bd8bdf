/*
 * Computes SHA-256 digests of replays as hex text and keeps a text cache that maps such a digest
 * to the proof already made for those bytes. Loading fills a ProofCache, callers look up and add
 * proofs there and set changed, and saving writes back the entries still wanted. The writer and
 * the parser of a cache line mirror each other field by field, so a change to one needs the same
 * change to the other. Trouble with the cache ends quietly, since a proof can be made again, while
 * hash_file reports its failures as text.
 */
#include "platform/native/best_proofs.h"

#include <fcntl.h>
#include <nettle/sha2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <sstream>

#include "driver/numbers.h"
#include "gfx/modes.h"
#include "platform/native/files.h"

namespace qv {

namespace {

constexpr const char* CACHE_NAME = "/.proofs";
// A file whose first line differs is ignored whole, so a change to the fields of a line needs a
// new text here, or old lines would be read under the new layout.
constexpr const char* CACHE_FIRST_LINE = "quilvarendos-proofs 1";
constexpr size_t MAX_CACHE_BYTES = 8u * 1024u * 1024u;

// "HASH MODE FPS KIND TAKEOVER SCORE FINAL LEVEL FRAMES"
std::string cache_line(const std::string& hash, const ProvenGame& p) {
    return hash + " " + mode_text(p.mode) + " " + std::to_string(p.fps) + " " +
           game_kind_name(p.kind) + " " + std::to_string(p.takeover_frame) + " " +
           std::to_string(p.score) + " " + std::to_string(p.final_score) + " " +
           std::to_string(p.level) + " " + std::to_string(p.frames) + "\n";
}

// Refuses a line with too few fields, with a tenth one, or with a hash that is not 64 characters
// long. hash and p may be partly filled when it returns false, so the caller drops them.
bool read_cache_line(const std::string& line, std::string& hash, ProvenGame& p) {
    std::istringstream in(line);
    std::string mode, fps, kind, takeover, score, final_score, level, frames, extra;
    if (!(in >> hash >> mode >> fps >> kind >> takeover >> score >> final_score >> level >>
          frames) ||
        (in >> extra) || hash.size() != 2 * SHA256_DIGEST_SIZE)
        return false;
    std::string error;
    // The limits passed here are what lets the values fit the narrower casts below: a score of at
    // most INT32_MAX fits int32_t.
    uint64_t v[6] = {};
    if (!parse_mode(mode, p.mode, error) || !parse_decimal(fps, 1000, v[0]) ||
        !parse_decimal(takeover, UINT64_MAX, v[1]) || !parse_decimal(score, INT32_MAX, v[2]) ||
        !parse_decimal(final_score, INT32_MAX, v[3]) || !parse_decimal(level, 1000, v[4]) ||
        !parse_decimal(frames, UINT64_MAX, v[5]))
        return false;
    if (kind != "player" && kind != "autopilot") return false;
    // Not stored in the line, because only verified proofs are put in the cache.
    p.verified = true;
    p.fps = static_cast<int>(v[0]);
    p.kind = kind == "autopilot" ? GameKind::autopilot : GameKind::player;
    p.takeover_frame = v[1];
    p.score = static_cast<int32_t>(v[2]);
    p.final_score = static_cast<int32_t>(v[3]);
    p.level = static_cast<int>(v[4]);
    p.frames = v[5];
    return true;
}

std::string hex_digest(sha256_ctx& ctx) {
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&ctx, sizeof digest, digest);
    static const char HEX[] = "0123456789abcdef";
    std::string hex;
    // The high half of each byte comes first: 0xAF becomes "af".
    for (const uint8_t b : digest) {
        hex += HEX[b >> 4];
        hex += HEX[b & 15];
    }
    return hex;
}

} // namespace

std::string hash_text(std::string_view text) {
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    return hex_digest(ctx);
}

std::string hash_file(const std::string& path, uint64_t max_bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return {};
    }
    struct stat st {};
    // The text made from errno is complete before this runs, so close cannot change the reason.
    const auto fail = [&](const std::string& why) {
        error = why;
        ::close(fd);
        return std::string();
    };
    if (fstat(fd, &st) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail("not a file");
    const auto too_large = [&] {
        return fail("larger than " + std::to_string(max_bytes / (1024 * 1024)) +
                    " MB: no game's replay is");
    };
    if (static_cast<uint64_t>(st.st_size) > max_bytes) return too_large();
    sha256_ctx ctx;
    sha256_init(&ctx);
    char buf[65536];
    uint64_t total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(std::strerror(errno));
        if (n == 0) break;
        total += static_cast<uint64_t>(n);
        if (total > max_bytes) return too_large(); // it grew as it was read
        sha256_update(&ctx, static_cast<size_t>(n), reinterpret_cast<const uint8_t*>(buf));
    }
    ::close(fd);
    return hex_digest(ctx);
}

ProofCache load_proof_cache(const std::string& dir) {
    ProofCache cache;
    std::string text, error;
    if (!read_bounded_file(dir + CACHE_NAME, MAX_CACHE_BYTES, "proofs", text, error)) return cache;
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != CACHE_FIRST_LINE) return cache;
    while (std::getline(in, line)) {
        std::string hash;
        ProvenGame p;
        // A bad line costs only its own proof, and emplace keeps the first of two lines with one
        // hash.
        if (read_cache_line(line, hash, p)) cache.proofs.emplace(hash, p);
    }
    return cache;
}

void save_proof_cache(const std::string& dir, const ProofCache& cache,
                      const std::vector<std::string>& hashes) {
    const std::set<std::string> wanted(hashes.begin(), hashes.end());
    bool stale = false;
    for (const auto& entry : cache.proofs)
        stale = stale || !wanted.count(entry.first);
    // Without a new proof, or an old one whose file has gone, there is nothing to add or drop.
    if (!cache.changed && !stale) return;
    std::string error;
    auto out = FileOutput::create(dir + CACHE_NAME, error);
    if (!out) return;
    out->write(std::string(CACHE_FIRST_LINE) + "\n");
    for (const auto& [hash, proof] : cache.proofs)
        if (wanted.count(hash)) out->write(cache_line(hash, proof));
    out->commit(error);
}

} // namespace qv
