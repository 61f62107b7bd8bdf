// The numbers the page's sound script shares with web_sound.cpp (written
// into quilvarendos-protocol.js as QV.SOUND and QV.SETTINGS).
#pragma once

namespace qv {

// Each cue in qv_sound_cues' array: these places, CUE_NUMBERS numbers.
constexpr int CUE_EVENT = 0; // a SoundEvent
constexpr int CUE_FRAME = 1;
constexpr int CUE_AWARD = 2;
constexpr int CUE_NUMBERS = 3;

// What qv_settings_read returns: these bits, and the volume times
// SETTINGS_VOLUME_SCALE.
constexpr int SETTINGS_READ = 1;
constexpr int SETTINGS_MUTED = 2;
constexpr int SETTINGS_BAD = 4; // the text was bad: the defaults
constexpr int SETTINGS_VOLUME_SCALE = 8;

} // namespace qv
