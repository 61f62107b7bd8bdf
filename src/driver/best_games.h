// The best games kept on the player's machine, each with its replay: what a
// kept game proves when it is played again, and how the list is ranked. The
// list's storage (files natively, local storage on the page) belongs to the
// front ends; what counts is decided here, once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/driver.h"
#include "driver/replay.h"
#include "gfx/device.h"

namespace qv {

// How many games count in each list: per mode and speed, and apart for the
// autopilot. Every message that says how many derives it from here.
inline constexpr int BEST_GAMES_KEPT = 10;

// "ten": a count as the messages write it (in figures past twenty).
std::string count_in_words(int n);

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
    int fps = 0; // the speed it was played at: frames a second (0: frames back to back)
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
// The same from a replay read as a stream: `first_pass` is read through to
// refuse a bad file, `lines` is a fresh source of the same text to play.
void start_proof(GameProof& p, LineSource& first_pass, std::unique_ptr<LineSource> lines);

// Plays up to `frames` more frames; returns whether the proof is done.
bool continue_proof(GameProof& p, uint64_t frames);

// What an entry of the list says about its game (natively its file's name,
// on the page its fields); only its replay proves it.
struct GameClaim {
    std::string mode; // "640x480"
    std::string kind; // "player" or "autopilot"
    int32_t score = 0;
    int fps = -1; // its speed; -1 when the entry does not say (entries kept before it did)
};

// Marks `p` as not verified when it does not prove `claim`, saying why.
void check_claim(const GameClaim& claim, ProvenGame& p);

// Whether two games belong to one list: the same mode, speed and kind (a
// game at 8 frames a second is easier than one at 12).
bool same_list(const ProvenGame& a, const ProvenGame& b);
// The list's heading: "640x480 at 12 fps (normal), your games" ("640x480
// unpaced" for frames back to back).
std::string list_heading(const ProvenGame& p);

// Where an entry of a list stands.
enum class Standing : uint8_t {
    counts,       // among the BEST_GAMES_KEPT best of its list
    pushed_out,   // verified, but BEST_GAMES_KEPT better games count
    same_game,    // the same replay as an entry before it: one game counts once
    no_points,    // verified, but it scored nothing
    not_verified, // its replay does not prove it
};

// An entry as the ranking sees it: its proof, and what tells one game from
// another (its replay's text, or a hash of it): two entries of equal
// `content` are one game.
struct ListedGame {
    const ProvenGame* proof = nullptr;
    std::string_view content;
};

struct BestStanding {
    Standing standing = Standing::not_verified;
    size_t same_as = 0; // for same_game: the entry it repeats
};

// Where each of `games` stands: the BEST_GAMES_KEPT best verified games of
// each list count; of equal scores, and of entries of one game, the one
// earlier in `games`.
std::vector<BestStanding> best_standings(const std::vector<ListedGame>& games);

// What keeping a finished game (`game`, with its `content`) does to a list
// of `games` standing as `standings`: whether it enters, and the entry it
// pushes out, if any (the last that counts in its list). A game already
// listed, one that scored nothing or one not verified does not enter.
struct BestOffer {
    bool keep = false;
    std::optional<size_t> drop;
};
BestOffer offer_best_game(const std::vector<ListedGame>& games,
                          const std::vector<BestStanding>& standings, const ProvenGame& game,
                          std::string_view content);

// Why an entry that does not count does not: "pushed out by ten better
// games", "not verified: ...", ...; `same_as_name` names the entry a
// same_game one repeats.
std::string standing_reason(const BestStanding& s, const ProvenGame& p,
                            const std::string& same_as_name);

} // namespace qv
