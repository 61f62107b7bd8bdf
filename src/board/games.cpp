/*
 * Decides what happens to a submitted replay and hands out daily attempts. A submission passes the
 * cheap checks on size and name, is played through by the proof, and only then has its token
 * looked up and its daily rules checked before the store gets it. An attempt is issued as a random
 * token of which the store receives just the hash, along with the day and the time of issue; the
 * submission later hashes its token to find them. Each outcome, refusals included, becomes an
 * Answer holding an HTTP status and JSON text.
 */
#include "board/games.h"

#include <nlohmann/json.hpp>

#include "board/daily.h"
#include "board/names.h"
#include "driver/best_games.h"
#include "driver/replay.h"
#include "driver/speeds.h"
#include "gfx/modes.h"

namespace qv::board {

namespace {

using nlohmann::json;

Answer answer(int status, const json& j) {
    // With the replace handler, invalid UTF-8 in a message becomes U+FFFD; the default handler
    // would throw from dump.
    return {status, j.dump(-1, ' ', false, json::error_handler_t::replace)};
}

std::string speed_word(int fps) {
    const std::string_view named = speed_name(fps);
    return named.empty() ? std::to_string(fps) : std::string(named);
}

// How late or early a daily game arrived, or "" when in time.
std::string timing_problem(const Attempt& a, int64_t arrived_ms, int64_t frames, int fps,
                           int64_t slack_ms) {
    // Divides by fps, so the caller must have ruled out 0. As an example, 3600 frames at 60 fps
    // last 60000 ms; with a slack of 30000 ms the game may arrive from 30000 to 90000 ms after its
    // attempt was issued, both ends included.
    const int64_t length_ms = frames * 1000 / fps;
    const int64_t taken_ms = arrived_ms - a.issued_ms;
    if (taken_ms > length_ms + slack_ms)
        return "the daily attempt arrived " + std::to_string((taken_ms - length_ms) / 1000) +
               " s after its game could have ended (slack " + std::to_string(slack_ms / 1000) +
               " s): it was not played at its speed";
    if (taken_ms + slack_ms < length_ms)
        return "the daily attempt arrived before its game could have been played";
    return {};
}

} // namespace

Answer json_error(int status, const std::string& message) {
    return answer(status, json{{"error", message}});
}

Answer submit_game(Store& store, const Rules& rules, const std::string& replay,
                   const std::string& raw_name, const std::optional<std::string>& token,
                   int64_t arrived_ms) {
    if (replay.empty()) return json_error(400, "the body must be a replay (.qvr), and it is empty");
    if (replay.size() > MAX_REPLAY_BYTES) return json_error(413, "a replay is at most 64 KiB");
    std::string error;
    const std::string name = checked_name(raw_name, error);
    if (name.empty()) return json_error(422, error);
    Replay header;
    {
        // Read for the version, seed and fps, which are taken from the header below rather than
        // from the proof.
        StringLineSource source(replay);
        if (!read_replay(source, header, error, ReplayLimits{}, false))
            return json_error(422, "bad replay file: " + error);
    }
    // Runs before the token is taken, so a replay that fails its proof does not use up the
    // player's attempt.
    const ProvenGame proof = prove_game(replay);
    if (!proof.verified) return json_error(422, proof.problem);
    NewGame g;
    g.name = name;
    g.sha256 = sha256_hex(replay);
    g.replay = replay;
    g.mode = mode_text(proof.mode);
    g.fps = header.header.fps;
    // An unranked game is still stored when it comes without a token; the answer then says why it
    // has no rank. The reasons given further down must cover each way this condition can be false.
    g.ranked = header.header.version >= 2 && proof.kind == GameKind::player && g.fps > 0;
    g.score = proof.score;
    g.final_score = proof.final_score;
    g.level = proof.level;
    g.frames = static_cast<int64_t>(proof.frames);
    g.created_ms = arrived_ms;
    if (token) {
        const std::optional<Attempt> attempt = store.take_attempt(sha256_hex(*token));
        if (!attempt) return json_error(422, "the daily token is unknown or was used already");
        // Uses the day the attempt was issued, not today: a game begun just before midnight UTC
        // and sent after it is still compared with the seed it was given.
        const Daily d = daily_challenge(rules.secret, attempt->day);
        if (header.header.seed != d.seed || g.mode != d.mode || g.fps != speed_fps(d.speed))
            return json_error(422, "the game is not the daily challenge of " + d.day);
        // Must stay ahead of the timing check: a ranked game has fps above 0, which that check
        // divides by.
        if (!g.ranked) return json_error(422, "the daily challenge is played by a player");
        if (const std::string late =
                timing_problem(*attempt, arrived_ms, g.frames, g.fps, rules.daily_slack_ms);
            !late.empty())
            return json_error(422, late);
        // Set only once every daily check has passed, so a game with a day in the store is one
        // that met that day's challenge.
        g.day = attempt->day;
    }
    const Added added = store.add_game(g);
    json j{{"id", added.id},
           {"score", g.score},
           {"final_score", g.final_score},
           {"level", g.level},
           {"frames", g.frames},
           {"mode", g.mode},
           {"speed", speed_word(g.fps)},
           {"ranked", g.ranked},
           {"new", added.is_new}};
    j["rank"] = added.rank ? json(*added.rank) : json(nullptr);
    if (!g.ranked)
        j["not_ranked_because"] =
            header.header.version < 2 ? "format-1 replays are checked only every 60th frame"
            : proof.kind == GameKind::autopilot ? "the autopilot played it all"
                                                : "it was played at no pace (fps 0)";
    if (g.day && added.is_new) j["day"] = *g.day;
    // 201 for a new entry, 200 when the store reports that the game was not new.
    return answer(added.is_new ? 201 : 200, j);
}

Answer start_attempt(Store& store, const Rules& rules) {
    // One clock reading gives both the day and the time of issue, so the two cannot fall on
    // different sides of midnight.
    const int64_t now = now_ms();
    const Daily d = daily_challenge(rules.secret, day_text(now));
    const std::string token = random_hex(24);
    // The token itself goes only into the answer. Its 24 random bytes make 48 hex digits, and
    // submit_game must hash exactly that text to find the attempt again.
    store.add_attempt(sha256_hex(token), d.day, now);
    return answer(201, json{{"token", token},
                            {"day", d.day},
                            {"seed", d.seed},
                            {"mode", d.mode},
                            {"speed", d.speed}});
}

Answer todays_challenge(const Rules& rules) {
    const Daily d = daily_challenge(rules.secret, day_text(now_ms()));
    return answer(200,
                  json{{"day", d.day}, {"seed", d.seed}, {"mode", d.mode}, {"speed", d.speed}});
}

} // namespace qv::board
