// What the best games' list remembers between reads: the proofs it made,
// by the SHA-256 of each kept file's bytes, in a small file in the folder
// (".proofs"). An unchanged file is not played again; an edited one has
// another hash and is proved afresh. Only games that proved what they are
// are remembered, and only those still in the folder are written back.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "driver/best_games.h"

namespace qv {

// Reads `path` through with a bound; its SHA-256 as 64 hex digits, or ""
// with the reason in `error` (unreadable, not a file, larger than max_bytes).
std::string hash_file(const std::string& path, uint64_t max_bytes, std::string& error);

// The same of bytes in memory.
std::string hash_text(std::string_view text);

struct ProofCache {
    std::map<std::string, ProvenGame> proofs; // by hash
    bool changed = false;
};

// The proofs remembered in `dir` (none when there is no readable cache:
// every entry is then proved again).
ProofCache load_proof_cache(const std::string& dir);

// Writes the cache back (beside its name and moved into place), keeping only
// the proofs of `hashes`. A cache that cannot be written costs time, not
// games: nothing is reported.
void save_proof_cache(const std::string& dir, const ProofCache& cache,
                      const std::vector<std::string>& hashes);

} // namespace qv
