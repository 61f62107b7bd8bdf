// The game's sounds, made in code: each cue (sound_cues.h) starts a voice,
// and the voices are mixed into mono samples at the host's rate. Pure and
// deterministic: the same cues give the same samples on every host.
#pragma once

#include <cstdint>
#include <vector>

#include "driver/sound_cues.h"

namespace qv {

constexpr int MAX_VOLUME = 100;
constexpr int DEFAULT_VOLUME = 70;

class SoundSynth {
  public:
    explicit SoundSynth(int sample_rate_hz) : rate_hz_(sample_rate_hz) {}

    // The cue's sound starts with the next sample rendered.
    void play(const SoundCue& cue);
    // Every voice stops at once.
    void stop_all() { voices_.clear(); }
    // Mixes the voices playing into `out` (n samples, -1..1), at the volume.
    void render(float* out, size_t n);
    void set_volume(int percent); // 0..MAX_VOLUME
    int volume() const { return volume_; }
    bool silent() const { return voices_.empty(); }
    int rate_hz() const { return rate_hz_; }

  private:
    struct Voice {
        SoundEvent event;
        int award;
        uint32_t at = 0;    // samples played
        double phase = 0;   // of the tone, in turns
        double low = 0;     // the noise's low-pass state
        uint32_t noise = 1; // the noise's generator
    };
    float sample(Voice& v) const;
    int rate_hz_;
    int volume_ = DEFAULT_VOLUME;
    std::vector<Voice> voices_;
};

// How long a cue's sound lasts, in samples at `rate_hz`.
uint32_t sound_length(SoundEvent e, int rate_hz);

// One cue's whole sound, alone, at full volume (the page plays these).
std::vector<float> render_sound(SoundEvent e, int award, int rate_hz);

} // namespace qv
