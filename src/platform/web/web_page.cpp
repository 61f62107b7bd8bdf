/*
 * Turns the screen of the game on show into the numbers and pixels the page paints, and gives a
 * test hook its logs and state as JSON. page_screen_started sizes the buffers for a game and goes
 * on to page_layout, which fits the picture to the canvas and asks for a full repaint;
 * page_take_changes then converts what differs and describes it in Page::view. Page::shown and
 * Page::rgba must change together, since shown is what the next comparison trusts. The comparison
 * sees palette indices only, so a new canvas or palette needs repaint_all to become visible.
 */
#include "platform/web/web_page.h"

#include "gfx/crc.h"

#include "driver/json.h"
#include "driver/run_end.h"
#include "gfx/device.h"
#include "gfx/modes.h"

namespace qv {

namespace {

// Swaps red and blue so that the bytes lie in little-endian memory as R, G, B, A: 0x0000AA becomes
// 0xFFAA0000. The mask keeps the index between 0 and 15.
uint32_t rgba_of(const PaletteRgb& palette, uint8_t index) {
    const uint32_t c = palette[index & 15];
    const uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return 0xFF000000u | (b << 16) | (g << 8) | r;
}

void put_rect(std::array<int32_t, VIEW_SIZE>& v, int at, Rect r) {
    qv::put_rect(r, v.data() + at);
}

Size screen_of(const Game& g) {
    return {g.dev.width, g.dev.height};
}

} // namespace

void PageLog::reset(bool log_crcs) {
    log_crcs_ = log_crcs;
    crcs_.clear();
    keys_.clear();
}

void PageLog::started(const RunSetup&, const FrameFacts& facts) {
    // The screen before the first frame, so the CRC of a frame comes one place later in the list
    // than a count of frames alone would give.
    if (log_crcs_) crcs_.push_back(screen_crc(facts.game.dev));
}

void PageLog::frame(const FrameFacts& facts) {
    // At the limit the earliest keys stay and later ones are left out. Keys are logged even when
    // CRCs are not.
    for (int i = 0; i < facts.key_count && keys_.size() < MAX_KEYS; ++i)
        keys_.push_back({facts.game.frame, facts.keys[i]});
    if (log_crcs_ && crcs_.size() < MAX_CRCS) crcs_.push_back(screen_crc(facts.game.dev));
}

std::string PageLog::crcs_json() const {
    std::string out;
    JsonWriter j(out);
    j.array();
    for (const uint32_t crc : crcs_)
        j.number(crc);
    j.end_array();
    return out;
}

std::string PageLog::keys_json() const {
    std::string out;
    JsonWriter j(out);
    j.array();
    for (const TimedKey& k : keys_) {
        j.object().int_field("frame", static_cast<int64_t>(k.frame));
        j.bool_field("extended", k.key.extended).int_field("code", k.key.code).end_object();
    }
    j.end_array();
    return out;
}

void page_screen_started(Page& p) {
    const Size s = screen_of(*p.driver.game);
    const size_t n = static_cast<size_t>(s.w) * static_cast<size_t>(s.h);
    p.shown.assign(n, 0);
    // The colour of index 0, to agree with the zeros just put into shown.
    p.rgba.assign(n, rgba_of(palette_rgb(p.palette), 0));
    page_layout(p, p.canvas);
}

void page_layout(Page& p, Size canvas) {
    p.canvas = canvas;
    p.picture = picture_rect(canvas);
    // Without a game there is no screen size to fit, so the factors stay as they are until
    // page_screen_started lays out again.
    if (p.driver.game)
        p.factors = prescale_factors(screen_of(*p.driver.game), {p.picture.w, p.picture.h});
    p.repaint_all = true;
}

bool page_take_changes(Page& p) {
    if (!p.driver.started) return false;
    const Driver& on_show = page_attract_showing(p) ? p.attract.driver : p.driver;
    const Device& dev = on_show.game->dev;
    const Size s = screen_of(*on_show.game);
    // The loops below index shown and rgba by this screen's size, so a screen with another pixel
    // count must not get past here. Returning early leaves repaint_all set for a later call.
    if (dev.pixels.size() != p.shown.size()) return false;
    Rect bands[MAX_BANDS];
    int count = 1;
    if (p.repaint_all)
        bands[0] = {0, 0, s.w, s.h};
    else
        count = changed_bands(p.shown.data(), dev.pixels.data(), s, JOIN_ROWS, bands, MAX_BANDS);
    if (count == 0) return false;

    std::array<int32_t, VIEW_SIZE>& v = p.view;
    // Clears what the previous paint left, such as an enlarged size that applies only with two
    // steps.
    v.fill(0);
    const Size f = p.factors;
    const Size big = {s.w * f.w, s.h * f.h};
    const Rect& pic = p.picture;
    // An empty picture takes no step. A 320 by 240 screen at factors 2 and 2 fills a 640 by 480
    // picture exactly and takes one; a 320 by 200 screen becomes 640 by 400 and needs the second
    // to reach 480 rows.
    const int steps = pic.w <= 0 || pic.h <= 0 ? 0 : big.w == pic.w && big.h == pic.h ? 1 : 2;
    v[VIEW_SCREEN + SIZE_W] = s.w;
    v[VIEW_SCREEN + SIZE_H] = s.h;
    v[VIEW_STEPS] = steps;
    v[VIEW_CLEAR] = p.repaint_all ? 1 : 0;
    put_rect(v, VIEW_PICTURE, pic);
    if (steps == 2) {
        v[VIEW_ENLARGED + SIZE_W] = big.w;
        v[VIEW_ENLARGED + SIZE_H] = big.h;
    }
    v[VIEW_BANDS] = count;
    const PaletteRgb& palette = palette_rgb(p.palette);
    for (int i = 0; i < count; ++i) {
        const Rect& c = bands[i];
        for (int y = c.y; y < c.y + c.h; ++y) {
            const size_t row = static_cast<size_t>(y) * static_cast<size_t>(s.w);
            for (size_t k = row + c.x; k < row + c.x + c.w; ++k) {
                p.shown[k] = dev.pixels[k];
                p.rgba[k] = rgba_of(palette, dev.pixels[k]);
            }
        }
        // Band 1 starts at 11 + 12 = 23, so its BAND_NEAREST rect is at 27.
        const int at = VIEW_BAND + i * VIEW_BAND_SIZE;
        const Rect enlarged = {c.x * f.w, c.y * f.h, c.w * f.w, c.h * f.h};
        put_rect(v, at + BAND_CHANGED, c);
        if (steps == 1) {
            // One step draws straight into the canvas, so the picture's offset is added; the
            // enlarged canvas of two steps has its own origin.
            put_rect(v, at + BAND_NEAREST,
                     {pic.x + enlarged.x, pic.y + enlarged.y, enlarged.w, enlarged.h});
        } else if (steps == 2) {
            put_rect(v, at + BAND_NEAREST, enlarged);
            // Whole rows of the picture: the canvas's filter steps its sampling
            // position along a row from where the row's drawing starts, so a row
            // redrawn from another start could differ in a weight's last bit.
            const Rect rows = p.repaint_all ? pic : shown_rect(c, s, f, pic);
            put_rect(v, at + BAND_CLIP, {pic.x, rows.y, pic.w, rows.h});
        }
    }
    // Cleared only now that the view describes the full repaint.
    p.repaint_all = false;
    return true;
}

std::string page_state_json(const Page& p) {
    const Driver& d = p.driver;
    const bool ready = d.started;
    std::string out;
    JsonWriter j(out);
    j.object().bool_field("ready", ready).bool_field("attract", page_attract_showing(p));
    j.int_field("frames", d.game ? static_cast<int64_t>(d.game->frame) : 0);
    if (!ready) {
        // The same top-level keys are written before a start as after it, with null for what is
        // not known yet.
        j.key("fbCrc").null().key("ended").null().key("state").null().end_object();
        return out;
    }
    // From here on, a started driver must have a game.
    const Game& g = *d.game;
    const World& w = g.w;
    j.int_field("fbCrc", screen_crc(g.dev)).key("ended");
    if (driver_done(d))
        j.text(run_end_word(d.end));
    else
        j.null();
    j.key("state").object();
    j.int_field("seed", d.setup.seed);
    j.text_field("mode", mode_text({g.dev.width, g.dev.height}));
    j.int_field("fps", d.setup.fps);
    j.bool_field("autopilot", w.SELF_GAMING);
    j.int_field("score", w.SCORE);
    j.int_field("level", w.LEVEL);
    j.int_field("lives", w.LIVES_REST);
    j.int_field("enemies", w.ENEMIES_REST);
    j.int_field("bullets", w.BULLETS_NUMBER);
    j.real_field("cannonAngle", w.CANNON_ANGLE);
    j.int_field("lastKey", w.KEY1);
    j.int_field("lastScan", w.KEY2);
    j.int_field("keysAccepted", static_cast<int64_t>(p.keys_accepted));
    j.int_field("keysDropped", static_cast<int64_t>(g.kb.dropped));
    j.int_field("keysWaiting", g.kb.count);
    j.bool_field("paused", (page_status(p) & STATUS_PAUSED) != 0);
    j.key("picture").object();
    j.int_field("x", p.picture.x).int_field("y", p.picture.y);
    j.int_field("width", p.picture.w).int_field("height", p.picture.h);
    // Closes the picture, the state and the outer object, in that order.
    j.end_object().end_object().end_object();
    return out;
}

std::string_view view_of(const char* text, int length) {
    // A negative length cast to size_t would become a huge one, so it counts as zero.
    return {text, length > 0 ? static_cast<size_t>(length) : 0};
}

const char* hand_over(std::string s) {
    Page& p = the_page();
    // Stored before the pointer is taken: the parameter itself is gone when the function returns.
    p.text = std::move(s);
    return p.text.c_str();
}

} // namespace qv
