// The exports for keeping and sharing games on the page (see web_replays.h
// and web_best.h): the page's script hands texts in through the heap (copied
// into malloc'd memory: a replay can be megabytes) and takes back the
// recording, the messages and the best games' list. Strings returned stay
// valid until the next call that returns one.
#include <string>
#include <string_view>

#include "driver/json.h"
#include "platform/web/panel_words.h"
#include "platform/web/web_exports.h"
#include "platform/web/web_link.h"
#include "platform/web/web_page.h"

using namespace qv;

extern "C" {

// Prepares the replay `text` (`length` bytes, from `source`, e.g. "replay
// file game.qvr") to play at the next qv_start. Returns 1, or 0 with the
// message in qv_message().
int qv_watch(const char* text, int length, const char* source, int source_length) {
    return page_arm_replay(the_page(), std::string(view_of(text, length)),
                           view_of(source, source_length))
               ? 1
               : 0;
}

// The same for a replay in the compact form of links and kept games.
int qv_watch_packed(const char* packed, int length, const char* source, int source_length) {
    return page_arm_packed_replay(the_page(), view_of(packed, length),
                                  view_of(source, source_length))
               ? 1
               : 0;
}

// The compact form of the replay `text` (qv_packed_length bytes).
const char* qv_pack(const char* text, int length) {
    Page& p = the_page();
    p.packed = pack_replay(view_of(text, length));
    return p.packed.data();
}
int qv_packed_length() {
    return static_cast<int>(the_page().packed.size());
}

// A replay the page could not unpack: puts the bad-replay message in qv_message().
void qv_refuse_replay(const char* source, int source_length, const char* reason,
                      int reason_length) {
    page_refuse_replay(the_page(), view_of(source, source_length), view_of(reason, reason_length));
}

// The replay of the run on screen (not NUL-terminated: qv_replay_length bytes).
const char* qv_replay_text() {
    return page_replay_text(the_page()).data();
}
int qv_replay_length() {
    return static_cast<int>(page_replay_text(the_page()).size());
}

// Its file name.
const char* qv_replay_name() {
    return hand_over(page_replay_name(the_page()));
}

// The out-of-sync line of a watched replay, or "".
const char* qv_replay_note() {
    return hand_over(page_replay_note(the_page()));
}

// The run's summary line, as --headless prints it ("" before a run ends).
const char* qv_replay_summary() {
    const Driver& d = the_page().driver;
    const bool done = d.started && driver_done(d) && d.end != RunEnd::replay_out_of_sync;
    return hand_over(done ? run_summary(d) : std::string());
}

// The bounds the script keeps: {"maxReplayBytes": n, "maxLinkChars": n}.
const char* qv_replay_limits() {
    std::string out;
    JsonWriter(out)
        .object()
        .int_field("maxReplayBytes", static_cast<int64_t>(MAX_PAGE_REPLAY_BYTES))
        .int_field("maxReplayMegabytes", static_cast<int64_t>(MAX_PAGE_REPLAY_BYTES >> 20))
        .int_field("maxLinkChars", static_cast<int64_t>(MAX_LINK_CHARS))
        .end_object();
    return hand_over(out);
}

// A text of the panel in the player's language (PanelText, panel_words.h),
// with the NUL-separated pieces `args` (`length` bytes) filled in.
const char* qv_words(int which, const char* args, int length) {
    if (which < 0 || which >= static_cast<int>(PanelText::count)) return hand_over(std::string());
    return hand_over(
        panel_words(page_words(the_page()), static_cast<PanelText>(which), view_of(args, length)));
}

// "" when a link of `link_chars` characters may be made, else why not.
const char* qv_link_problem(int link_chars) {
    return hand_over(page_link_problem(page_words(the_page()),
                                       link_chars > 0 ? static_cast<size_t>(link_chars) : 0));
}

// A challenge link's game (the compact form) to race at the next qv_start.
// Returns 1, or 0 with the message in qv_message().
int qv_race_packed(const char* packed, int length, const char* source, int source_length) {
    return page_arm_race(the_page(), view_of(packed, length), view_of(source, source_length)) ? 1
                                                                                              : 0;
}

// Whether the run on screen is a race; the challenge's screen (the size of
// the player's) as R,G,B,A bytes; the line beside it; its summary line once
// both games are over.
int qv_racing() {
    return page_racing(the_page()) ? 1 : 0;
}
const uint32_t* qv_race_rgba() {
    return page_race_rgba(the_page()).data();
}
const char* qv_race_line() {
    return hand_over(page_race_line(page_words(the_page()), the_page()));
}
const char* qv_race_summary() {
    return hand_over(page_race_summary(the_page()));
}

// Reading the best games: cleared, then each stored entry added (its fields
// "date\nmode\nkind\nscore\nfps", the speed left out by entries kept
// before they said it; its replay in the compact form, inflated),
// then the list as shown.
void qv_best_clear() {
    page_best_clear(the_page().best);
}
void qv_best_add(int stored, const char* fields, int fields_length, const char* packed,
                 int packed_length) {
    page_best_add(the_page().best, stored, view_of(fields, fields_length),
                  view_of(packed, packed_length));
}
// Plays a slice of the proofs waiting (between the page's animation frames);
// returns 1 while any is left. The list and the offer finish them at once.
int qv_best_work() {
    return page_best_work(the_page().best) ? 1 : 0;
}
const char* qv_best_list() {
    return hand_over(page_best_json(the_page().best, page_words(the_page())));
}

// Whether the run that just ended is a game that may be kept; its recording
// (`length` bytes) queued to be proved; and whether it enters the list read
// last (see web_best.h).
int qv_best_candidate() {
    return page_best_candidate(the_page().driver) ? 1 : 0;
}
void qv_best_queue(const char* recording, int length) {
    page_best_queue(the_page().best, std::string(view_of(recording, length)));
}
const char* qv_best_offer(const char* recording, int length) {
    return hand_over(page_best_offer(the_page().best, page_words(the_page()),
                                     std::string(view_of(recording, length))));
}

} // extern "C"
