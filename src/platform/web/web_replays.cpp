/*
 * Checks replays handed to the page and decides whether the next run plays one back or records a
 * new game. Packed text is unpacked and then takes the same path as plain text through
 * page_arm_replay, which fills the armed slot. page_replay_setup either moves that slot into the
 * run or attaches a recorder, and sets the watching flag by which page_replay_text picks its text.
 * A refusal leaves the armed slot untouched and puts the reason in Page::message.
 */
#include "platform/web/web_replays.h"

#include "gfx/modes.h"
#include "platform/web/panel_words.h"
#include "platform/web/web_link.h"
#include "platform/web/web_page.h"

namespace qv {

bool page_arm_replay(Page& p, std::string text, std::string_view source) {
    auto playback = std::make_shared<ReplayPlayback>();
    std::string error;
    if (text.size() > MAX_PAGE_REPLAY_BYTES) {
        // The shift turns bytes into whole MiB: 8388608 would be shown as 8.
        error = panel_words(page_words(p), PanelText::too_large,
                            std::to_string(MAX_PAGE_REPLAY_BYTES >> 20));
    } else {
        // Read once to refuse a bad text before anything starts, then again
        // as it plays, as --replay reads a file.
        StringLineSource first(text);
        // The error string alone carries the outcome to the test below, so success clears it and a
        // failure without a reason gets a general one.
        if (prepare_replay(first, std::make_unique<StringLineSource>(text), *playback, error))
            error.clear();
        else if (error.empty())
            error = "not a replay";
    }
    if (!error.empty()) {
        page_refuse_replay(p, source, error);
        return false;
    }
    p.replays.armed = std::move(playback);
    p.replays.armed_text = std::move(text);
    return true;
}

bool page_arm_packed_replay(Page& p, std::string_view packed, std::string_view source) {
    std::string text, error;
    if (!unpack_replay(packed, MAX_PAGE_REPLAY_BYTES, text, error)) {
        page_refuse_replay(p, source, error);
        return false;
    }
    return page_arm_replay(p, std::move(text), source);
}

void page_refuse_replay(Page& p, std::string_view source, std::string_view reason) {
    std::string pieces(source);
    // The zero byte separates the source from the reason, as two pieces for one message.
    pieces += '\0';
    pieces += reason;
    p.message = panel_words(page_words(p), PanelText::refused, pieces);
}

void page_replay_setup(Page& p, RunSetup& s, std::vector<FrameSink*>& sinks) {
    PageReplays& r = p.replays;
    // An armed replay is used up by one run: its mode, seed, autopilot and pace replace those in
    // `s`, and the run after it records unless another is armed. No recorder is attached here, so
    // the last recording is kept while a replay is watched.
    if (r.armed) {
        const ReplayHeader& h = r.armed->header;
        s.mode = h.mode;
        s.seed = h.seed;
        s.autopilot = h.autopilot;
        s.fps = h.fps;
        s.replay = std::move(r.armed);
        r.armed.reset();
        r.watched_text = std::move(r.armed_text);
        r.armed_text.clear();
        r.watching = true;
        return;
    }
    r.watching = false;
    r.recording.clear();
    r.recorder = std::make_unique<ReplayRecorder>(r.recording);
    // The sinks get a plain pointer while r.recorder keeps ownership, so it holds only until the
    // next recorded run replaces the recorder.
    sinks.push_back(r.recorder.get());
}

const std::string& page_replay_text(const Page& p) {
    return p.replays.watching ? p.replays.watched_text : p.replays.recording.text();
}

std::string page_replay_name(const Page& p) {
    const Driver& d = p.driver;
    if (!d.started) return "quilvarendos.qvr";
    return "quilvarendos-" + mode_text(d.setup.mode) + "-seed-" + std::to_string(d.setup.seed) +
           ".qvr";
}

std::string page_replay_note(const Page& p) {
    const Driver& d = p.driver;
    if (!d.started || d.end != RunEnd::replay_out_of_sync) return {};
    return "quilvarendos: " + d.out_of_sync;
}

std::string page_replay_prompt(const PageWords& w, const Driver& d) {
    // The order of the tests matters: losing sync outranks the rest, and the end line is looked
    // for before replay_finished, which therefore means a replay that ran out without one.
    std::string why;
    if (d.end == RunEnd::replay_out_of_sync)
        why = panel_words(w, PanelText::replay_out_of_sync);
    else if (d.checker.reached_end_line)
        why = panel_words(w, PanelText::replay_in_sync, std::to_string(d.game->w.SCORE));
    else if (d.end == RunEnd::replay_finished)
        why = panel_words(w, PanelText::replay_no_end_line);
    else if (d.end == RunEnd::frame_limit)
        why = panel_words(w, PanelText::replay_stopped_after, std::to_string(d.game->frame));
    else
        why = panel_words(w, PanelText::replay_stopped);
    return why + " " + panel_words(w, PanelText::press_enter_to_play);
}

std::string page_link_problem(const PageWords& w, size_t link_chars) {
    if (link_chars <= MAX_LINK_CHARS) return {};
    // Rounds up, so 2049 characters count as 3 and a link just over a limit of 2048 is not shown
    // with the limit's own number.
    std::string sizes = std::to_string((link_chars + 1023) / 1024);
    sizes += '\0';
    sizes += std::to_string(MAX_LINK_CHARS / 1024);
    return panel_words(w, PanelText::link_too_long, sizes);
}

} // namespace qv
