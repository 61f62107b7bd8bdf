/*
 * Makes each sound from oscillators and filtered noise, one sample at a time. play adds a voice,
 * render sums what sample returns for the voices still running, scales and clamps the sum, then
 * drops the finished ones. The position, phase, filter and noise state live in the voice, so a
 * sound carries on smoothly from one render call to the next.
 */
#include "driver/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv {

namespace {

constexpr double TAU = 2 * std::numbers::pi;
constexpr size_t MAX_VOICES = 16; // the oldest gives way

// Seconds. The two tunes last exactly four notes: 4 * 0.09 = 0.36 and 4 * 0.2 = 0.8, so a change
// here must go with the note lengths in sample.
double length_s(SoundEvent e) {
    switch (e) {
    case SoundEvent::fire:
        return 0.07;
    case SoundEvent::hit:
        return 0.16;
    case SoundEvent::target_explosion:
        return 0.45;
    case SoundEvent::cannon_explosion:
        return 0.9;
    case SoundEvent::new_level:
        return 0.36;
    case SoundEvent::game_over:
        return 0.8;
    }
    return 0;
}

// Notes of the two tunes, Hz: up a major chord, and down.
constexpr double LEVEL_NOTES[] = {523.25, 659.25, 783.99, 1046.5};
constexpr double OVER_NOTES[] = {392.0, 329.63, 261.63, 196.0};

// Phase counts turns and keeps growing, so only its fraction matters: 2.25 gives 0.25, the high
// half.
double square(double phase) {
    return phase - std::floor(phase) < 0.5 ? 1.0 : -1.0;
}
// Rises from -1 at phase 0 to 1 at half a turn, then falls back.
double triangle(double phase) {
    const double p = phase - std::floor(phase);
    return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
}

} // namespace

uint32_t sound_length(SoundEvent e, int rate_hz) {
    return static_cast<uint32_t>(std::lround(length_s(e) * rate_hz));
}

// Returns the voice's next sample and moves the voice on by one, so it must run once per output
// sample. The caller checks first that the voice has samples left.
float SoundSynth::sample(Voice& v) const {
    const double t = static_cast<double>(v.at) / rate_hz_;
    const double left = 1.0 - t / length_s(v.event); // 1 at the start, 0 at the end
    // Adding up the phase, instead of computing it from hz * t, keeps the wave unbroken while the
    // pitch changes.
    const auto advance = [&](double hz) { v.phase += hz / rate_hz_; };
    // A xorshift generator, scaled from 32 bits to -1..1. A state of zero would stay zero for
    // good.
    const auto noise = [&] {
        v.noise ^= v.noise << 13;
        v.noise ^= v.noise >> 17;
        v.noise ^= v.noise << 5;
        return static_cast<double>(v.noise) / 2147483648.0 - 1.0;
    };
    double s = 0;
    switch (v.event) {
    case SoundEvent::fire: // a quick falling blip
        // Slides from 1200 Hz at the start to 500 Hz at the end.
        advance(1200.0 - 700.0 * t / length_s(v.event));
        s = 0.25 * square(v.phase) * left;
        break;
    case SoundEvent::hit: { // a ping, two octaves higher for a hit dead on the centre
        // Award 0 gives 440 Hz, 100 gives 880 and 200 gives 1760.
        const double hz = 440.0 * std::exp2(std::clamp(v.award, 0, 200) / 100.0);
        advance(hz);
        s = 0.5 * std::sin(TAU * v.phase) * std::exp(-t * 18.0);
        break;
    }
    case SoundEvent::target_explosion: // a bright burst of noise
        // A one-pole low-pass: each sample goes 35% of the way to the new noise value. The
        // rumble's 8% lets less of the high end through.
        v.low += 0.35 * (noise() - v.low);
        s = 0.6 * v.low * left * left;
        break;
    case SoundEvent::cannon_explosion: // a deeper, longer rumble
        v.low += 0.08 * (noise() - v.low);
        advance(55.0);
        s = (1.2 * v.low + 0.25 * std::sin(TAU * v.phase)) * left;
        break;
    case SoundEvent::new_level: {
        // At t = 0.2 this is 2.2, cut to note 2. The cap at 3 keeps the index inside the table at
        // the very end. Each note fades from full to a quarter before the next one starts.
        const auto note = std::min<size_t>(static_cast<size_t>(t / 0.09), 3);
        advance(LEVEL_NOTES[note]);
        s = 0.2 * square(v.phase) * (1.0 - std::fmod(t, 0.09) / 0.12);
        break;
    }
    case SoundEvent::game_over: {
        const auto note = std::min<size_t>(static_cast<size_t>(t / 0.2), 3);
        advance(OVER_NOTES[note]);
        s = 0.35 * triangle(v.phase) * (1.0 - std::fmod(t, 0.2) / 0.25);
        break;
    }
    }
    ++v.at;
    return static_cast<float>(s);
}

void SoundSynth::play(const SoundCue& cue) {
    // Voices are appended in order of their start, so the first is the oldest.
    if (voices_.size() >= MAX_VOICES) voices_.erase(voices_.begin());
    Voice v{cue.event, cue.award};
    // Seeded from the frame, so the same cue repeats its noise exactly while other frames sound
    // different.
    v.noise = 0x9E3779B9u ^ (static_cast<uint32_t>(cue.frame) * 2654435761u);
    if (v.noise == 0) v.noise = 1;
    voices_.push_back(v);
}

void SoundSynth::render(float* out, size_t n) {
    const float gain = static_cast<float>(volume_) / MAX_VOLUME;
    for (size_t i = 0; i < n; ++i) {
        float mixed = 0;
        for (Voice& v : voices_)
            if (v.at < sound_length(v.event, rate_hz_)) mixed += sample(v);
        out[i] = std::clamp(mixed * gain, -1.0f, 1.0f);
    }
    // Done after the loop, so voices_ does not change while it is walked. A voice that ends inside
    // the buffer is skipped until then.
    std::erase_if(voices_, [&](const Voice& v) { return v.at >= sound_length(v.event, rate_hz_); });
}

void SoundSynth::set_volume(int percent) {
    volume_ = std::clamp(percent, 0, MAX_VOLUME);
}

std::vector<float> render_sound(SoundEvent e, int award, int rate_hz) {
    SoundSynth synth(rate_hz);
    synth.set_volume(MAX_VOLUME);
    synth.play({e, 0, award});
    std::vector<float> out(sound_length(e, rate_hz));
    synth.render(out.data(), out.size());
    return out;
}

} // namespace qv
