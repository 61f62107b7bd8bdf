// The window's sound: the frames' cues played through SDL's audio. Each
// frame queues one frame's worth of samples, so sounds start with the
// frames that show their events; where there is no audio device the game
// is silent and plays on.
#pragma once

#include <SDL.h>

#include <vector>

#include "driver/settings.h"
#include "driver/sound_cues.h"
#include "driver/sound_synth.h"

namespace qv {

constexpr int WINDOW_SOUND_RATE_HZ = 48000;

class WindowSound {
  public:
    WindowSound() = default;
    WindowSound(const WindowSound&) = delete;
    WindowSound& operator=(const WindowSound&) = delete;
    ~WindowSound();

    // Opens the default audio device (mono, 16-bit, WINDOW_SOUND_RATE_HZ).
    // Returns false when there is none; the game is then silent.
    bool open(int volume, bool muted);
    // A frame ran at `fps` frames a second: its cues start now, and its
    // samples are queued.
    void frame(const std::vector<SoundCue>& cues, int fps);
    // The run has ended: what still sounds is queued to its end.
    void finish();
    // What sounds, and what is queued to sound, stops now (a seek).
    void cut();
    void set_muted(bool muted);
    bool muted() const { return muted_; }

  private:
    void queue(size_t samples);
    SDL_AudioDeviceID device_ = 0;
    SoundSynth synth_{WINDOW_SOUND_RATE_HZ};
    bool muted_ = false;
    double carry_ = 0; // the fraction of a sample the last frame left over
    std::vector<float> mixed_;
    std::vector<int16_t> samples_;
};

} // namespace qv
