#include "platform/web/web_viewer.h"

#include "driver/json.h"
#include "driver/viewer.h"
#include "gfx/crc.h"
#include "platform/web/viewer_words.h"
#include "platform/web/web_page.h"

namespace qv {

namespace {

const KeyDisplay& shown_keys(const Page& p) {
    return p.viewing ? p.viewer.keys : p.keys;
}

} // namespace

void page_viewer_setup(Page& p, std::vector<FrameSink*>& sinks) {
    p.viewing = false;
    if (!p.replays.watching) sinks.push_back(&p.keys);
}

void page_viewer_started(Page& p) {
    if (!p.replays.watching || !p.driver.started) return;
    const std::string text = p.replays.watched_text;
    // The page's sounds follow what is shown, after every seek.
    viewer_attach(
        p.viewer, p.driver,
        [text](std::string&) -> std::unique_ptr<LineSource> {
            return std::make_unique<StringLineSource>(text);
        },
        &p.sounds);
    p.viewing = true;
}

int page_viewer_tick(Page& p) {
    if (p.viewing) return viewer_tick(p.viewer);
    driver_step(p.driver);
    return 1;
}

int page_viewer_moved(Page& p) {
    if (!p.viewing) return 0;
    const bool running = !driver_done(p.driver);
    // The end is told again when the replay reaches it again.
    if (running) p.end_told = false;
    p.play.fresh_clock = true;
    return (page_take_changes(p) ? VIEWER_DRAW : 0) | (running ? VIEWER_RUNNING : 0);
}

std::string page_viewer_json(const Page& p) {
    std::string out;
    JsonWriter j(out);
    j.object();
    j.bool_field("viewing", p.viewing);
    j.bool_field("showKeys", p.viewing || p.opts.show_keys);
    if (p.driver.started) {
        const KeyDisplay& k = shown_keys(p);
        const int fps = p.viewing ? viewer_fps(p.viewer) : p.driver.setup.fps;
        const uint64_t frame = p.driver.game->frame;
        j.int_field("frame", static_cast<int64_t>(frame));
        j.int_field("last", static_cast<int64_t>(p.viewing ? p.viewer.last_frame : frame));
        j.text_field("time", viewer_clock_text(frame, fps));
        j.text_field("total", viewer_clock_text(p.viewing ? p.viewer.last_frame : frame, fps));
        j.text_field("speed", p.viewing ? viewer_speed_text(p.viewer) : "1x");
        j.bool_field("playing", p.viewing ? p.viewer.playing : !driver_done(p.driver));
        j.text_field("who", viewer_text(page_words(p), k.autopilot() ? ViewerText::autopilot
                                                                     : ViewerText::player));
        j.text_field("keys", key_display_text(k, static_cast<uint64_t>(fps > 0 ? fps / 2 : 6)));
        j.int_field("crc", framebuffer_crc(p.driver.game->dev));
        j.bool_field("outOfSync", p.driver.end == RunEnd::replay_out_of_sync);
    }
    j.end_object();
    return out;
}

} // namespace qv

using namespace qv;

extern "C" {

// A viewer control (ViewerAction's number). Returns VIEWER_* bits.
int qv_viewer_act(int action) {
    Page& p = the_page();
    if (!p.viewing) return 0;
    // -1 (or any number that names no control): nothing is done, only what
    // the page is to do now (after a key that moved the replay).
    if (action >= 0 && action < VIEWER_ACTION_COUNT)
        viewer_act(p.viewer, static_cast<ViewerAction>(action));
    return page_viewer_moved(p);
}

// The timeline moved to `frame`. Returns VIEWER_* bits.
int qv_viewer_seek(double frame) {
    Page& p = the_page();
    if (!p.viewing) return 0;
    viewer_seek(p.viewer, frame > 0 ? static_cast<uint64_t>(frame) : 0);
    return page_viewer_moved(p);
}

// What the viewer and the key display show (page_viewer_json).
const char* qv_viewer_state() {
    Page& p = the_page();
    p.text = page_viewer_json(p);
    return p.text.c_str();
}

// A text of the viewer's in the player's language (ViewerText).
const char* qv_viewer_text(int which) {
    Page& p = the_page();
    p.text = which >= 0 && which < static_cast<int>(ViewerText::count)
                 ? std::string(viewer_text(page_words(p), static_cast<ViewerText>(which)))
                 : std::string();
    return p.text.c_str();
}

} // extern "C"
