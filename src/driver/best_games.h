// The best games kept on the player's machine, each with its replay: what a
// kept game proves when it is played again, and how the list is ranked. The
// list's storage (files natively, local storage on the page) belongs to the
// front ends; what counts is decided here, once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "gfx/device.h"

namespace qv {

inline constexpr int BEST_GAMES_KEPT = 10; // per mode, and apart for the autopilot

enum class GameKind : uint8_t {
    player,    // played by a person (perhaps after taking over from the autopilot)
    autopilot, // played by the autopilot from start to end
};

const char* game_kind_name(GameKind k); // "player" or "autopilot"

// What playing a kept game's replay again shows.
struct ProvenGame {
    bool verified = false; // it played in sync to its end line
    std::string problem;   // why not, when !verified
    Mode mode = DEFAULT_MODE;
    GameKind kind = GameKind::player;
    // A game the player took over from the autopilot counts from the frame
    // of the takeover: `score` is the final score less what the autopilot had
    // made before it. 0 when the player played it all.
    uint64_t takeover_frame = 0;
    int32_t score = 0; // what counts
    int32_t final_score = 0;
    int level = 0;
    uint64_t frames = 0;
};

// Plays `replay_text` headless to its end, checking it as a replay, and says
// what it proves. A replay without its end line proves nothing.
ProvenGame prove_game(const std::string& replay_text);

// The same a slice at a time, for a front end that must not stop for long
// (the page): started, then continued until it is done.
struct GameProof {
    ProvenGame result; // final once done
    bool done = true;
    Driver driver;
    bool self_gaming = false;
    int32_t autopilot_score = 0;
};

void start_proof(GameProof& p, const std::string& replay_text);

// Plays up to `frames` more frames; returns whether the proof is done.
bool continue_proof(GameProof& p, uint64_t frames);

// What an entry of the list says about its game (natively its file's name,
// on the page its fields); only its replay proves it.
struct GameClaim {
    std::string mode; // "640x480"
    std::string kind; // "player" or "autopilot"
    int32_t score = 0;
};

// Marks `p` as not verified when it does not prove `claim`, saying why.
void check_claim(const GameClaim& claim, ProvenGame& p);

// Which of `games` count: the BEST_GAMES_KEPT best verified games of each
// mode and kind; of equal scores, the one earlier in `games`.
std::vector<bool> games_that_count(const std::vector<const ProvenGame*>& games);

// Whether a game of `score` would enter a list that holds `scores` (the
// verified games of its mode and kind).
bool enters_best(int32_t score, const std::vector<int32_t>& scores);

} // namespace qv
