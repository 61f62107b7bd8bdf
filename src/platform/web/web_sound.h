// The numbers the page's sound script shares with web_sound.cpp (written
// into quilvarendos-protocol.js as QV.SOUND).
#pragma once

namespace qv {

// Each cue in qv_sound_cues' array: these places, CUE_NUMBERS numbers.
constexpr int CUE_EVENT = 0; // a SoundEvent
constexpr int CUE_FRAME = 1;
constexpr int CUE_AWARD = 2;
constexpr int CUE_NUMBERS = 3;

} // namespace qv
