#include "driver/sound_cues.h"

#include <utility>

#include "game/world.h"

namespace qv {

std::string_view sound_event_word(SoundEvent e) {
    switch (e) {
    case SoundEvent::fire:
        return "fire";
    case SoundEvent::hit:
        return "hit";
    case SoundEvent::target_explosion:
        return "target_explosion";
    case SoundEvent::cannon_explosion:
        return "cannon_explosion";
    case SoundEvent::new_level:
        return "new_level";
    case SoundEvent::game_over:
        return "game_over";
    }
    return "";
}

void SoundCueSink::remember(const Game& g) {
    queued_keys_ = g.kb.count;
    self_gaming_ = g.w.SELF_GAMING;
    bullets_ = g.w.BULLETS_NUMBER;
    fire_points_ = g.w.FIRE_POINTS_NUMBER;
    level_ = g.w.LEVEL;
}

void SoundCueSink::started(const RunSetup&, const FrameFacts& facts) {
    cues_.clear();
    remember(facts.game);
}

void SoundCueSink::frame(const FrameFacts& facts) {
    const Game& g = facts.game;
    const World& w = g.w;
    const auto cue = [&](SoundEvent e, int award = 0) { cues_.push_back({e, g.frame, award}); };
    // A command is taken only while no explosion runs: a key from the queue,
    // or else the autopilot's choice. A shot is a space with room for a bullet.
    if (fire_points_ == 0) {
        const bool key_read = queued_keys_ + facts.key_count > g.kb.count;
        const bool command = key_read || self_gaming_;
        if (command && w.KEY1 == SPACE && bullets_ < MAX_BULLETS) cue(SoundEvent::fire);
    }
    // An explosion starts: a hit on the target, or the target on the cannon.
    if (fire_points_ == 0 && w.FIRE_POINTS_NUMBER != 0) {
        if (w.EXPLOSION_WIPING) {
            cue(SoundEvent::hit, w.MARK);
            cue(SoundEvent::target_explosion);
        } else {
            cue(SoundEvent::cannon_explosion);
        }
    }
    if (facts.end == RunEnd::game_over)
        cue(SoundEvent::game_over);
    else if (w.LEVEL > level_)
        cue(SoundEvent::new_level);
    remember(g);
}

std::vector<SoundCue> SoundCueSink::take() {
    std::vector<SoundCue> out;
    out.swap(cues_);
    return out;
}

void SoundCueSink::cut() {
    cues_.clear();
    cut_ = true;
}

bool SoundCueSink::take_cut() {
    return std::exchange(cut_, false);
}

} // namespace qv
