// The page's sounds: the cues of the frames run, each cue's samples made by
// the game's synthesiser. The page's script only plays them (at the volume
// of the settings, web_settings.cpp).
#include <string_view>

#include "driver/sound_synth.h"
#include "platform/web/web_page.h"
#include "platform/web/web_sound.h"

using namespace qv;

namespace {
constexpr int MIN_RATE_HZ = 8000, MAX_RATE_HZ = 192000;
} // namespace

extern "C" {

// Takes the cues of the frames run since the last call; returns how many.
// qv_sound_cues() then holds event, frame and award for each.
int qv_sound_take() {
    Page& p = the_page();
    p.cue_numbers.clear();
    for (const SoundCue& c : p.sounds.take()) {
        const size_t at = p.cue_numbers.size();
        p.cue_numbers.resize(at + CUE_NUMBERS);
        p.cue_numbers[at + CUE_EVENT] = static_cast<int32_t>(c.event);
        p.cue_numbers[at + CUE_FRAME] = static_cast<int32_t>(c.frame);
        p.cue_numbers[at + CUE_AWARD] = c.award;
    }
    return static_cast<int>(p.cue_numbers.size() / CUE_NUMBERS);
}

// 1 when a seek while watching cut the sounds since the last call: the
// page stops what is sounding.
int qv_sound_cut() {
    return the_page().sounds.take_cut() ? 1 : 0;
}

const int32_t* qv_sound_cues() {
    return the_page().cue_numbers.data();
}

// Makes one cue's sound at `rate_hz` (at full volume: the page's gain sets
// the volume); returns how many samples qv_sound_samples() holds, 0 for an
// event or rate out of range.
int qv_sound_render(int event, int award, int rate_hz) {
    Page& p = the_page();
    p.sound_samples.clear();
    if (event < 0 || event > static_cast<int>(SoundEvent::game_over) || rate_hz < MIN_RATE_HZ ||
        rate_hz > MAX_RATE_HZ)
        return 0;
    p.sound_samples = render_sound(static_cast<SoundEvent>(event), award, rate_hz);
    return static_cast<int>(p.sound_samples.size());
}

const float* qv_sound_samples() {
    return the_page().sound_samples.data();
}

// Whether the sound is off (M, or the kept settings).
int qv_sound_muted() {
    return the_page().play.muted ? 1 : 0;
}

} // extern "C"
