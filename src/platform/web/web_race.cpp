/*
 * Plays a challenge's recorded game beside the player's and reports how the two scores compare.
 * The challenge moves from owner to owner: page_arm_race takes it out of the replay slot,
 * page_race_setup copies its settings into the player's run, and page_race_start moves it into a
 * new Race, which page_race_follow advances. Setup must come before start, because start empties
 * the armed slot that setup reads.
 */
#include "platform/web/web_race.h"

#include <utility>

#include "gfx/device.h"
#include "platform/web/panel_words.h"
#include "platform/web/web_page.h"

namespace qv {

namespace {

uint32_t rgba_of(const PaletteRgb& palette, uint8_t index) {
    const uint32_t c = palette[index & 15];
    const uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return 0xFF000000u | (b << 16) | (g << 8) | r;
}

// Joins the parts with zero bytes, so 120 and 95 become "120", a zero byte and "95". The first
// part must not be empty, or no separator follows it.
std::string pieces(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& s : parts) {
        if (!out.empty()) out += '\0';
        out += s;
    }
    return out;
}

} // namespace

bool page_arm_race(Page& p, std::string_view packed, std::string_view source) {
    if (!page_arm_packed_replay(p, packed, source)) return false;
    p.race.armed = std::move(p.replays.armed);
    // Left in the replay slot, the challenge would be taken by page_replay_setup and watched
    // instead of raced.
    p.replays.armed.reset();
    p.replays.armed_text.clear();
    return true;
}

bool page_race_setup(Page& p, RunSetup& s) {
    if (!p.race.armed) return false;
    const RunSetup race = race_setup(p.race.armed->header);
    s.mode = race.mode;
    s.seed = race.seed;
    s.fps = race.fps;
    // The player plays, whatever the challenge's header says.
    s.autopilot = false;
    return true;
}

void page_race_start(Page& p, bool racing) {
    // An earlier race ends here even when the new run is not one; a challenge still armed then
    // waits for a later start.
    p.race.race.reset();
    if (!racing || !p.race.armed) return;
    p.race.race = std::make_unique<Race>();
    race_start(*p.race.race, std::move(p.race.armed));
    p.race.armed.reset();
}

void page_race_follow(Page& p) {
    if (!p.race.race || !p.driver.started) return;
    // The frame number of a finished run stands still, so following it could leave the rival short
    // of its own end.
    if (driver_done(p.driver))
        race_finish(*p.race.race);
    else
        race_follow(*p.race.race, p.driver.game->frame);
}

bool page_racing(const Page& p) {
    return p.race.race && p.race.race->rival.started;
}

// The result refers to p.race.rgba, which the next call rewrites; it is empty when no race is on.
const std::vector<uint32_t>& page_race_rgba(Page& p) {
    p.race.rgba.clear();
    if (!page_racing(p)) return p.race.rgba;
    const std::vector<uint8_t>& pixels = p.race.race->rival.game->dev.pixels;
    p.race.rgba.resize(pixels.size());
    const PaletteRgb& palette = palette_rgb(p.palette);
    for (size_t i = 0; i < pixels.size(); ++i)
        p.race.rgba[i] = rgba_of(palette, pixels[i]);
    return p.race.rgba;
}

std::string page_race_line(const PageWords& w, const Page& p) {
    if (!page_racing(p)) return {};
    const Driver& rival = p.race.race->rival;
    const int you = p.driver.game->w.SCORE, them = rival.game->w.SCORE;
    const std::string scores = pieces({std::to_string(you), std::to_string(them)});
    // Tested before the results, so that no winner is named against a rival that left its
    // recording.
    if (rival.end == RunEnd::replay_out_of_sync)
        return panel_words(w, PanelText::race_scores, scores) + " " +
               panel_words(w, PanelText::race_out_of_sync);
    if (!driver_done(p.driver) || !driver_done(rival))
        return panel_words(w, PanelText::race_scores, scores);
    // With both games over, 120 to 95 is a win for the player and equal scores are a draw.
    const PanelText who = you > them   ? PanelText::race_you_win
                          : you < them ? PanelText::race_rival_wins
                                       : PanelText::race_draw;
    return panel_words(w, PanelText::race_over, scores) + " " + panel_words(w, who);
}

std::string page_race_summary(const Page& p) {
    if (!page_racing(p) || !driver_done(p.driver)) return {};
    const Driver& rival = p.race.race->rival;
    if (!driver_done(rival) || rival.end == RunEnd::replay_out_of_sync) return {};
    return run_summary(rival);
}

} // namespace qv
