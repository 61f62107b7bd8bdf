#include "platform/web/web_page.h"

#include "gfx/crc.h"

#include <charconv>

#include "driver/real_text.h"
#include "driver/run_end.h"
#include "gfx/device.h"
#include "platform/web/page_words.h"

namespace qv {

namespace {

uint32_t rgba_of(const PaletteRgb& palette, uint8_t index) {
    const uint32_t c = palette[index & 15];
    const uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return 0xFF000000u | (b << 16) | (g << 8) | r;
}

void put_rect(std::array<int32_t, VIEW_SIZE>& v, int at, Rect r) {
    v[at] = r.x;
    v[at + 1] = r.y;
    v[at + 2] = r.w;
    v[at + 3] = r.h;
}

void put_number(std::string& out, int64_t v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// `"name": value, ` for whole numbers, reals (shortest text that reads back
// the same) and flags.
void field(std::string& out, const char* name, int64_t v) {
    out += '"';
    out += name;
    out += "\": ";
    put_number(out, v);
    out += ", ";
}

void real_field(std::string& out, const char* name, double v) {
    out += '"';
    out += name;
    out += "\": ";
    append_real(out, v);
    out += ", ";
}

void flag(std::string& out, const char* name, bool v) {
    out += '"';
    out += name;
    out += "\": ";
    out += v ? "true, " : "false, ";
}

// Closes an object whose last field ended in ", ".
void close_object(std::string& out) {
    if (out.size() >= 2 && out.compare(out.size() - 2, 2, ", ") == 0) out.resize(out.size() - 2);
    out += '}';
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
    if (log_crcs_) crcs_.push_back(framebuffer_crc(facts.game.dev));
}

void PageLog::frame(const FrameFacts& facts) {
    for (int i = 0; i < facts.key_count && keys_.size() < MAX_KEYS; ++i)
        keys_.push_back({facts.game.frame, facts.keys[i]});
    if (log_crcs_ && crcs_.size() < MAX_CRCS) crcs_.push_back(framebuffer_crc(facts.game.dev));
}

std::string PageLog::crcs_json() const {
    std::string out = "[";
    for (size_t i = 0; i < crcs_.size(); ++i) {
        if (i > 0) out += ',';
        put_number(out, crcs_[i]);
    }
    return out + "]";
}

std::string PageLog::keys_json() const {
    std::string out = "[";
    for (size_t i = 0; i < keys_.size(); ++i) {
        out += i > 0 ? ",{" : "{";
        field(out, "frame", static_cast<int64_t>(keys_[i].frame));
        flag(out, "extended", keys_[i].key.extended);
        field(out, "code", keys_[i].key.code);
        close_object(out);
    }
    return out + "]";
}

void page_screen_started(Page& p) {
    const Size s = screen_of(*p.driver.game);
    const size_t n = static_cast<size_t>(s.w) * static_cast<size_t>(s.h);
    p.shown.assign(n, 0);
    p.rgba.assign(n, rgba_of(palette_rgb(p.opts.palette), 0));
    page_layout(p, p.canvas);
}

void page_layout(Page& p, Size canvas) {
    p.canvas = canvas;
    p.picture = picture_rect(canvas);
    if (p.driver.game)
        p.factors = prescale_factors(screen_of(*p.driver.game), {p.picture.w, p.picture.h});
    p.repaint_all = true;
}

bool page_take_changes(Page& p) {
    if (!p.driver.started) return false;
    const Device& dev = p.driver.game->dev;
    const Size s = screen_of(*p.driver.game);
    if (dev.pixels.size() != p.shown.size()) return false;
    Rect bands[MAX_BANDS];
    int count = 1;
    if (p.repaint_all)
        bands[0] = {0, 0, s.w, s.h};
    else
        count = changed_bands(p.shown.data(), dev.pixels.data(), s, JOIN_ROWS, bands, MAX_BANDS);
    if (count == 0) return false;

    std::array<int32_t, VIEW_SIZE>& v = p.view;
    v.fill(0);
    const Size f = p.factors;
    const Size big = {s.w * f.w, s.h * f.h};
    const Rect& pic = p.picture;
    const int steps = pic.w <= 0 || pic.h <= 0 ? 0 : big.w == pic.w && big.h == pic.h ? 1 : 2;
    v[VIEW_SCREEN] = s.w;
    v[VIEW_SCREEN + 1] = s.h;
    v[VIEW_STEPS] = steps;
    v[VIEW_CLEAR] = p.repaint_all ? 1 : 0;
    put_rect(v, VIEW_PICTURE, pic);
    if (steps == 2) {
        v[VIEW_ENLARGED] = big.w;
        v[VIEW_ENLARGED + 1] = big.h;
    }
    v[VIEW_BANDS] = count;
    const PaletteRgb& palette = palette_rgb(p.opts.palette);
    for (int i = 0; i < count; ++i) {
        const Rect& c = bands[i];
        for (int y = c.y; y < c.y + c.h; ++y) {
            const size_t row = static_cast<size_t>(y) * static_cast<size_t>(s.w);
            for (size_t k = row + c.x; k < row + c.x + c.w; ++k) {
                p.shown[k] = dev.pixels[k];
                p.rgba[k] = rgba_of(palette, dev.pixels[k]);
            }
        }
        const int at = VIEW_BAND + i * VIEW_BAND_SIZE;
        const Rect enlarged = {c.x * f.w, c.y * f.h, c.w * f.w, c.h * f.h};
        put_rect(v, at + BAND_CHANGED, c);
        if (steps == 1) {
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
    p.repaint_all = false;
    return true;
}

std::string page_prompt(const Driver& d) {
    if (d.checker.playback) return page_replay_prompt(d);
    return page_end_line(english_words(), d.end, d.game ? d.game->frame : 0,
                         d.game ? d.game->w.SCORE : 0, AgainBy::keys);
}

std::string page_state_json(const Page& p) {
    const Driver& d = p.driver;
    const bool ready = d.started;
    std::string out = "{";
    flag(out, "ready", ready);
    field(out, "frames", d.game ? static_cast<int64_t>(d.game->frame) : 0);
    if (!ready) return out + "\"fbCrc\": null, \"ended\": null, \"state\": null}";
    const Game& g = *d.game;
    const World& w = g.w;
    field(out, "fbCrc", framebuffer_crc(g.dev));
    out += "\"ended\": ";
    out += driver_done(d) ? std::string("\"") + run_end_word(d.end) + "\", " : "null, ";
    out += "\"state\": {";
    field(out, "seed", d.setup.seed);
    out +=
        "\"mode\": \"" + std::to_string(g.dev.width) + "x" + std::to_string(g.dev.height) + "\", ";
    field(out, "fps", d.setup.fps);
    flag(out, "autopilot", w.SELF_GAMING);
    field(out, "score", w.SCORE);
    field(out, "level", w.LEVEL);
    field(out, "lives", w.LIVES_REST);
    field(out, "enemies", w.ENEMIES_REST);
    field(out, "bullets", w.BULLETS_NUMBER);
    real_field(out, "cannonAngle", w.CANNON_ANGLE);
    field(out, "lastKey", w.KEY1);
    field(out, "lastScan", w.KEY2);
    field(out, "keysAccepted", static_cast<int64_t>(p.keys_accepted));
    field(out, "keysDropped", static_cast<int64_t>(g.kb.dropped));
    field(out, "keysWaiting", g.kb.count);
    flag(out, "paused", (page_status(p) & STATUS_PAUSED) != 0);
    out += "\"picture\": {";
    field(out, "x", p.picture.x);
    field(out, "y", p.picture.y);
    field(out, "width", p.picture.w);
    field(out, "height", p.picture.h);
    close_object(out);
    out += '}';
    out += '}';
    return out;
}

} // namespace qv
