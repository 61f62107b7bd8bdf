/*
 * Feeds a recording's keys back to the game and judges each frame against the recording's lines.
 * peek pulls lines through the ReplayReader and holds one record in c.next, which is taken only
 * when its kind and frame match. A frame's keys must all be taken before check_replay_frame runs,
 * since a key left in c.next hides the check or end line behind it.
 */
#include "driver/replay_check.h"

#include "gfx/crc.h"

namespace qv {

namespace {

// How the playback of a recording ends at its end line: as the recorded run
// did, or, where its front end cut it short, having played to its end.
RunEnd playback_end_of(ReplayEnd e) {
    const RunEnd recorded = run_end_of(e);
    return recorded == RunEnd::stopped ? RunEnd::replay_finished : recorded;
}

ReplayVerdict out_of_sync(std::string what) {
    return {RunEnd::replay_out_of_sync, std::move(what)};
}

// Reads ahead to the next record; false when there is none.
bool peek(ReplayChecker& c) {
    if (c.next) return true;
    std::string line;
    bool complete = false;
    while (!c.exhausted) {
        std::string error;
        if (!c.playback->lines->next_line(line, complete, error)) {
            c.exhausted = true;
            if (!error.empty()) c.problem = error;
            break;
        }
        const ReplayReader::Step step = c.reader.feed(line, complete);
        if (step == ReplayReader::Step::error) {
            // The file changed since it was first read.
            c.exhausted = true;
            c.problem = "the replay file changed while playing: " + c.reader.error();
        } else if (step == ReplayReader::Step::record) {
            c.next = c.reader.record();
            return true;
        }
    }
    return false;
}

bool next_is(ReplayChecker& c, ReplayRecord::Kind kind, uint64_t frame) {
    return peek(c) && c.next->kind == kind && c.next->frame == frame;
}

} // namespace

bool prepare_replay(LineSource& first_pass, std::unique_ptr<LineSource> lines, ReplayPlayback& out,
                    std::string& error) {
    Replay outline;
    if (!read_replay(first_pass, outline, error, ReplayLimits{}, false)) return false;
    out.header = outline.header;
    out.has_end = outline.has_end;
    out.last_frame = outline.last_frame;
    out.lines = std::move(lines);
    return true;
}

void start_replay_checker(ReplayChecker& c, ReplayPlayback* playback) {
    c = ReplayChecker{};
    c.playback = playback;
}

ReplayCheck replay_state_of(const Game& g) {
    ReplayCheck c;
    c.frame = g.frame;
    c.crc = screen_crc(g.dev);
    c.score = g.w.SCORE;
    c.level = g.w.LEVEL;
    c.lives = g.w.LIVES_REST;
    return c;
}

std::optional<Keystroke> next_replay_key(ReplayChecker& c, uint64_t frame) {
    // Gives one key a call, so a frame with several keys needs calls until nothing comes back.
    if (!next_is(c, ReplayRecord::Kind::key, frame)) return std::nullopt;
    const Keystroke k = c.next->key;
    c.next.reset();
    return k;
}

ReplayVerdict check_replay_frame(ReplayChecker& c, const Game& g, GameEnd game_end) {
    const ReplayPlayback& p = *c.playback;
    const bool hashed = p.header.version >= 2;
    ReplayCheck now;
    if (hashed) {
        now = replay_state_of(g);
        // The hash must take in each frame exactly once, whether or not it has a line; a skipped
        // or repeated call would spoil the hashes after it.
        c.hash = replay_hash_frame(c.hash, now, g.w.ENEMIES_REST);
        now.hash = c.hash;
    }
    const auto state = [&]() {
        // Format 1 keeps no running hash, so the state and its screen CRC are worked out only on
        // frames that have a line.
        if (!hashed) now = replay_state_of(g);
        return now;
    };
    if (next_is(c, ReplayRecord::Kind::check, g.frame)) {
        const ReplayCheck recorded = c.next->state;
        c.next.reset();
        const std::string diff = replay_difference(recorded, state(), hashed);
        if (!diff.empty()) return out_of_sync(diff);
        c.verified_through = g.frame;
    }
    const bool ended = game_end != GameEnd::none;
    // A check and an end line can share a frame: a run stopped just after frame 60 has both, so
    // this test follows the check line's instead of replacing it.
    if (next_is(c, ReplayRecord::Kind::end, g.frame)) {
        const ReplayRecord end = *c.next;
        c.next.reset();
        ReplayCheck actual = state();
        if (hashed) actual.hash = replay_hash_end(c.hash, end.reason);
        const std::string diff = replay_difference(end.state, actual, hashed);
        if (!diff.empty()) return out_of_sync(diff);
        const RunEnd recorded = playback_end_of(end.reason);
        // Only escape and game over are ends the game itself must reach here. For the other
        // reasons the game must still be going on, so ended has to be false.
        const bool recorded_ended = recorded == RunEnd::escape || recorded == RunEnd::game_over;
        if (ended != recorded_ended || (ended && run_end_of(game_end) != recorded))
            return out_of_sync(std::string("the game ended with ") +
                               run_end_word(run_end_of(game_end)) + " (recorded " +
                               replay_end_word(end.reason) + ")");
        c.reached_end_line = true;
        c.verified_through = g.frame;
        return {recorded, {}};
    }
    // peek reads no further while c.next is filled, so the records read before a problem are
    // compared before it is reported.
    if (!c.problem.empty()) return out_of_sync(c.problem);
    if (ended && g.frame < p.last_frame)
        return out_of_sync(std::string("the game ended with ") +
                           run_end_word(run_end_of(game_end)) +
                           " but the replay goes on to frame " + std::to_string(p.last_frame));
    if (ended) return {run_end_of(game_end), {}};
    // With no end line the playback stops at the last frame covered: a check at 60 and a last key
    // at 70 make that frame 70.
    if (!p.has_end && g.frame >= p.last_frame) return {RunEnd::replay_finished, {}};
    return {};
}

} // namespace qv
