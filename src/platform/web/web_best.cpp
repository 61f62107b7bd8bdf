/*
 * Keeps the list of best games: takes stored entries in, proves their replays, ranks them and
 * writes the result as JSON in the player's language. page_best_add reads an entry and queues its
 * replay, page_best_work proves the queue slice by slice, and settle finishes what is left before
 * page_best_json or page_best_offer uses the list. Proofs are kept in b.proofs by the replay's
 * text, so a text proved once is not proved again. What an entry claims is kept apart from what
 * its replay proves: counting rows show the proof, the others the claim and the reason.
 */
#include "platform/web/web_best.h"

#include <algorithm>
#include <iterator>
#include <tuple>

#include "driver/json.h"
#include "driver/numbers.h"
#include "driver/speeds.h"
#include "gfx/modes.h"
#include "platform/web/panel_words.h"
#include "platform/web/web_link.h"
#include "platform/web/web_replays.h"

namespace qv {

namespace {

constexpr size_t MAX_DATE_CHARS = 40; // what is shown of a stored date

// What page_best_offer says of a game that does not enter.
std::string no_offer() {
    std::string out;
    JsonWriter(out).object().bool_field("keep", false).end_object();
    return out;
}

constexpr int MAX_CLAIMED_FPS = 1000; // the most --fps takes

// Splits "date\nmode\nkind\nscore\nfps", or without the speed as entries
// were kept before they said it; false unless it is exactly that (a NUL,
// which separates the pieces of the panel's words, is in none).
bool read_fields(std::string_view fields, PageBestEntry& e) {
    if (fields.find('\0') != std::string_view::npos) return false;
    std::string_view part[5];
    size_t n = 0, start = 0;
    bool more = true;
    // Stops at the last piece or after five, whichever comes first. If `more` is still true
    // afterwards there was a newline after the fifth piece, and the fields are refused below.
    while (more && n < std::size(part)) {
        const size_t nl = fields.find('\n', start);
        // Without a further newline the length is npos, which takes the rest of the text. `start`
        // then wraps to 0, which does no harm because the loop ends there.
        part[n++] = fields.substr(start, nl == std::string_view::npos ? nl : nl - start);
        more = nl != std::string_view::npos;
        start = nl + 1;
    }
    uint64_t score = 0, fps = 0;
    // Four pieces are an entry without a speed, five one with it. The limit on the score makes the
    // cast to int32_t below lossless.
    if (more || n < 4 || !parse_decimal(part[3], INT32_MAX, score) ||
        (n == 5 && !parse_decimal(part[4], MAX_CLAIMED_FPS, fps)))
        return false;
    e.date = std::string(part[0].substr(0, MAX_DATE_CHARS));
    // A missing speed is kept as -1 and not 0, because 0 is a speed of its own: frames back to
    // back. text_of tells the two apart.
    e.claim = {std::string(part[1]), std::string(part[2]), static_cast<int32_t>(score),
               n == 5 ? static_cast<int>(fps) : -1};
    return true;
}

bool counts(const PageBestEntry& e) {
    return e.standing.standing == Standing::counts;
}

// The order of the list, smallest key first. As false sorts before true, counting games precede
// the others and players precede autopilots. The score is negated to put the higher one first: 900
// and 500 become -900 and -500. `stored` breaks ties, so equal games keep a fixed order.
auto rank_key(const PageBestEntry& e) {
    return std::make_tuple(!counts(e), e.proof.mode.width, e.proof.mode.height, e.proof.fps,
                           e.proof.kind == GameKind::autopilot, -e.proof.score, e.stored);
}

// The panel's words for `t` with the pieces given.
template <typename... Pieces>
std::string say(const PageWords& w, PanelText t, const Pieces&... pieces) {
    // Each piece is followed by a NUL, the separator panel_words expects: "640x480" and "12"
    // become "640x480\0" and "12\0". A piece must not contain a NUL itself, or the pieces after it
    // would move up by one number.
    std::string args;
    ((args += std::string_view(pieces), args += '\0'), ...);
    return panel_words(w, t, args);
}

// The name of the named speed at `fps` (speeds.h), or "".
std::string speed_word(const PageWords& w, int fps) {
    constexpr PanelText NAMES[] = {PanelText::speed_slow, PanelText::speed_normal,
                                   PanelText::speed_fast};
    // Compares the counts alone; the order of NAMES must be kept in step with NAMED_SPEEDS by
    // hand.
    static_assert(std::size(NAMES) == std::size(NAMED_SPEEDS), "a named speed needs its words");
    for (size_t i = 0; i < std::size(NAMED_SPEEDS); ++i)
        if (NAMED_SPEEDS[i].fps == fps) return panel_words(w, NAMES[i]);
    return {};
}

// "640x480 at 12 fps", "640x480 unpaced"; with the speed's name if `named`.
std::string mode_and_pace(const PageWords& w, const std::string& mode, int fps, bool named) {
    if (fps == 0) return say(w, PanelText::list_unpaced, mode);
    const std::string fps_text = std::to_string(fps);
    // Headings ask for the speed's name, rows and offers do not. A speed without a name gives "",
    // and the shorter sentence is used.
    const std::string name = named ? speed_word(w, fps) : std::string();
    return name.empty() ? say(w, PanelText::list_at_fps, mode, fps_text)
                        : say(w, PanelText::list_at_named_fps, mode, fps_text, name);
}

// The heading of the list `p` belongs to (list_heading's, in the player's
// language).
std::string list_words(const PageWords& w, const ProvenGame& p) {
    const std::string where = mode_and_pace(w, mode_text(p.mode), p.fps, true);
    return say(w,
               p.kind == GameKind::autopilot ? PanelText::list_autopilots : PanelText::list_yours,
               where);
}

std::string heading_of(const PageWords& w, const PageBestEntry& e) {
    return counts(e) ? list_words(w, e.proof) : panel_words(w, PanelText::not_counted);
}

// Why an entry does not count. For one that counts the answer is empty, but text_of has dealt with
// those before it asks.
std::string reason_of(const PageWords& w, const PageBestEntry& e) {
    switch (e.standing.standing) {
    case Standing::counts:
        break;
    case Standing::pushed_out:
        return say(w, PanelText::pushed_out, panel_count(w, BEST_GAMES_KEPT));
    case Standing::same_game:
        return say(w, PanelText::same_game, e.same_as);
    case Standing::no_points:
        return panel_words(w, PanelText::no_points);
    case Standing::not_verified:
        return say(w, PanelText::not_verified, e.proof.problem);
    }
    return {};
}

std::string text_of(const PageWords& w, const PageBestEntry& e) {
    const ProvenGame& p = e.proof;
    if (counts(e)) {
        const std::string t =
            say(w, PanelText::row_counts, std::to_string(p.score), std::to_string(p.level), e.date);
        // Frame 0 stands for a game that was not taken over. Otherwise the finished row becomes
        // the first piece of a longer sentence.
        return p.takeover_frame == 0
                   ? t
                   : say(w, PanelText::row_taken_over, t, std::to_string(p.takeover_frame));
    }
    // What the entry says, as it says it: its speed if it gives one.
    const GameClaim& c = e.claim;
    const std::string where = c.fps < 0 ? c.mode : mode_and_pace(w, c.mode, c.fps, false);
    // A kind that is neither of the two known names is shown as the entry wrote it.
    const std::string kind =
        c.kind == game_kind_name(GameKind::player)      ? panel_words(w, PanelText::kind_player)
        : c.kind == game_kind_name(GameKind::autopilot) ? panel_words(w, PanelText::kind_autopilot)
                                                        : c.kind;
    return e.date + " " + where + " " + kind + " " + std::to_string(c.score) + ": " +
           reason_of(w, e);
}

// The result borrows from the entries: it points at their proofs and views their replays' text. It
// must be used before the entries are sorted, added to or cleared.
std::vector<ListedGame> listed(const std::vector<PageBestEntry>& entries) {
    std::vector<ListedGame> games;
    games.reserve(entries.size());
    for (const PageBestEntry& e : entries)
        games.push_back({&e.proof, e.content ? std::string_view(*e.content) : std::string_view()});
    return games;
}

// The proofs made applied to the entries, and the counting games ranked.
void settle(PageBest& b) {
    // Runs the queue to its end in one go, so whoever calls settle before the slices are done
    // waits for the rest.
    while (page_best_work(b)) {
    }
    for (PageBestEntry& e : b.entries) {
        // An empty replay marks an entry that is already settled or had nothing to prove. That
        // makes a second call of settle cheap.
        if (e.replay.empty()) continue;
        const auto it = b.proofs.find(e.replay);
        // The proof is copied because two entries may share a replay while each has a claim of its
        // own to check. `content` points at the key in b.proofs, so that element must stay in
        // place as long as the entry is used.
        e.proof = it->second;
        e.content = &it->first;
        check_claim(e.claim, e.proof);
        e.replay.clear();
    }
    // Standings are worked out in the order of storing, and same_as is an index into that order.
    // The first game's date is therefore copied below, before the final sort moves the entries.
    std::sort(b.entries.begin(), b.entries.end(),
              [](const PageBestEntry& x, const PageBestEntry& y) { return x.stored < y.stored; });
    const std::vector<BestStanding> standings = best_standings(listed(b.entries));
    for (size_t i = 0; i < b.entries.size(); ++i) {
        PageBestEntry& e = b.entries[i];
        e.standing = standings[i];
        if (e.standing.standing == Standing::same_game) {
            const PageBestEntry& first = b.entries[e.standing.same_as];
            e.same_as = first.date;
        }
    }
    std::sort(
        b.entries.begin(), b.entries.end(),
        [](const PageBestEntry& x, const PageBestEntry& y) { return rank_key(x) < rank_key(y); });
}

// Proves the replay at once, not in slices, if its text is new. The result stays in b.proofs, so
// the same recording read back later as a stored entry needs no second proof.
const ProvenGame& proof_of(PageBest& b, const std::string& replay) {
    auto it = b.proofs.find(replay);
    if (it == b.proofs.end()) it = b.proofs.emplace(replay, prove_game(replay)).first;
    return it->second;
}

} // namespace

// The proofs are left in place, so reading the list again proves just the replays that are new.
// Resetting `started` keeps the next call of page_best_work from going on with a proof whose
// replay has left the queue.
void page_best_clear(PageBest& b) {
    b.entries.clear();
    b.waiting.clear();
    b.started = false;
}

void page_best_queue(PageBest& b, const std::string& replay) {
    if (!b.proofs.count(replay)) b.waiting.push_back(replay);
}

// Does one slice of proving and returns whether work is left, so the caller can spread a long
// proof over many calls. `started` says that b.proving belongs to the front of the queue.
bool page_best_work(PageBest& b) {
    while (!b.waiting.empty() && b.proofs.count(b.waiting.front()))
        b.waiting.pop_front(); // the same replay twice
    if (b.waiting.empty()) return false;
    const std::string& replay = b.waiting.front();
    if (!b.started) {
        start_proof(b.proving, replay);
        b.started = true;
    }
    if (!continue_proof(b.proving, PROOF_SLICE_FRAMES)) return true;
    // Stored before the pop, because `replay` refers to the front element and is gone after it.
    b.proofs.emplace(replay, b.proving.result);
    b.waiting.pop_front();
    b.started = false;
    // Duplicates are dropped here as well, so that true means there is a replay still to prove.
    while (!b.waiting.empty() && b.proofs.count(b.waiting.front()))
        b.waiting.pop_front(); // the same replay again
    return !b.waiting.empty();
}

// An entry that cannot be read or unpacked is added all the same, with the reason in
// proof.problem, so that it can be listed. Entries with a replay get their proof later, in settle.
void page_best_add(PageBest& b, int stored, std::string_view fields, std::string_view packed) {
    PageBestEntry e;
    e.stored = stored;
    std::string error;
    if (!read_fields(fields, e)) {
        e.proof.problem = "the entry is not one this page writes";
    } else if (packed.empty()) {
        e.proof.problem = "its replay is damaged";
    } else if (!unpack_replay(packed, MAX_PAGE_REPLAY_BYTES, e.replay, error)) {
        // The first three characters of the reason are cut so that the rest reads on after "its
        // replay". The reason must have at least that many, since substr throws when it starts
        // past the end.
        e.proof.problem = "its replay " + error.substr(3); // "is damaged: ..."
    } else if (e.replay.empty()) {
        e.proof.problem = "its replay is empty";
    } else {
        page_best_queue(b, e.replay);
    }
    b.entries.push_back(std::move(e));
}

std::string page_best_json(PageBest& b, const PageWords& w) {
    settle(b);
    std::string out;
    JsonWriter j(out);
    j.array();
    int number = 0;
    for (const PageBestEntry& e : b.entries) {
        // `stored` is the number page_best_add was given, handed back unchanged. `number` is the
        // place in the ranked list from 1 and runs on across headings.
        j.object().int_field("stored", e.stored).int_field("number", ++number);
        j.text_field("heading", heading_of(w, e));
        j.bool_field("counts", counts(e)).bool_field("verified", e.proof.verified);
        j.text_field("text", text_of(w, e)).end_object();
    }
    j.end_array();
    return out;
}

// A replay being watched is no candidate, and neither is a run that ended in some way other than
// by escape or game over.
bool page_best_candidate(const Driver& d) {
    return d.started && !d.checker.playback &&
           (d.end == RunEnd::escape || d.end == RunEnd::game_over);
}

std::string page_best_offer(PageBest& b, const PageWords& w, const std::string& recording) {
    // Settled first, since the offer is weighed against the standings of the entries and
    // offer.drop is an index into their ranked order.
    settle(b);
    const ProvenGame& p = proof_of(b, recording);
    std::vector<BestStanding> standings;
    standings.reserve(b.entries.size());
    for (const PageBestEntry& e : b.entries)
        standings.push_back(e.standing);
    const BestOffer offer = offer_best_game(listed(b.entries), standings, p, recording);
    if (!offer.keep) return no_offer();
    std::string out;
    // `drop` names the entry to remove by its stored number, not its place in the list; -1 means
    // that none has to go.
    JsonWriter(out)
        .object()
        .bool_field("keep", true)
        .text_field("mode", mode_text(p.mode))
        .int_field("fps", p.fps)
        .text_field("where", mode_and_pace(w, mode_text(p.mode), p.fps, false))
        .text_field("kind", game_kind_name(p.kind))
        .int_field("score", p.score)
        .int_field("drop", offer.drop ? b.entries[*offer.drop].stored : -1)
        .end_object();
    return out;
}

} // namespace qv
