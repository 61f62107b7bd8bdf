#include "platform/desktop/audio.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {
// Silence queued ahead of the first frame's samples (and after the queue ran
// dry, a pause), so the device never waits for a frame that is on its way.
constexpr int LEAD_MS = 100;
// More than this waiting (frames back to back) and a frame's samples are
// dropped rather than heard ever later.
constexpr int MOST_QUEUED_MS = 500;
} // namespace

WindowSound::~WindowSound() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool WindowSound::open(int volume, bool muted) {
    synth_.set_volume(volume);
    muted_ = muted;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = WINDOW_SOUND_RATE_HZ;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device_ == 0) return false;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void WindowSound::queue(size_t n) {
    mixed_.assign(n, 0.0f);
    synth_.render(mixed_.data(), n);
    if (device_ == 0 || muted_) return;
    constexpr Uint32 bytes_per_ms = WINDOW_SOUND_RATE_HZ / 1000 * sizeof(int16_t);
    const Uint32 queued = SDL_GetQueuedAudioSize(device_);
    if (queued > MOST_QUEUED_MS * bytes_per_ms) return;
    if (queued == 0) {
        samples_.assign(static_cast<size_t>(LEAD_MS) * WINDOW_SOUND_RATE_HZ / 1000, 0);
        SDL_QueueAudio(device_, samples_.data(), static_cast<Uint32>(samples_.size() * 2));
    }
    samples_.resize(n);
    for (size_t i = 0; i < n; ++i)
        samples_[i] = static_cast<int16_t>(std::lround(mixed_[i] * 32767.0f));
    SDL_QueueAudio(device_, samples_.data(), static_cast<Uint32>(n * sizeof(int16_t)));
}

void WindowSound::frame(const std::vector<SoundCue>& cues, int fps) {
    if (!muted_)
        for (const SoundCue& c : cues)
            synth_.play(c);
    if (fps <= 0) return; // frames back to back: no time for sound
    const double exact = static_cast<double>(WINDOW_SOUND_RATE_HZ) / fps + carry_;
    const auto n = static_cast<size_t>(exact);
    carry_ = exact - static_cast<double>(n);
    queue(n);
}

void WindowSound::finish() {
    while (!synth_.silent())
        queue(WINDOW_SOUND_RATE_HZ / 10);
    carry_ = 0;
}

void WindowSound::cut() {
    synth_.stop_all();
    carry_ = 0;
    if (device_ != 0) SDL_ClearQueuedAudio(device_);
}

void WindowSound::set_muted(bool muted) {
    muted_ = muted;
    if (muted && device_ != 0) SDL_ClearQueuedAudio(device_);
}

} // namespace qv
