/*
 * Turns the keys reported with each frame into short text. The run's start and every frame pass
 * through take, which stamps each key with the current frame and stores it in a ring that
 * overwrites its oldest entry. Readers walk the ring backwards from the newest key, and
 * key_display_text joins the names found.
 */
#include "driver/key_display.h"

namespace qv {

namespace {

struct KeyName {
    Keystroke key;
    const char* name;
};

constexpr KeyName NAMED[] = {
    {extended_key(pc::SCAN_LEFT), "Left"},
    {extended_key(pc::SCAN_RIGHT), "Right"},
    {extended_key(pc::SCAN_UP), "Up"},
    {extended_key(pc::SCAN_DOWN), "Down"},
    {extended_key(pc::SCAN_HOME), "Home"},
    {extended_key(pc::SCAN_END), "End"},
    {extended_key(pc::SCAN_PGUP), "PgUp"},
    {extended_key(pc::SCAN_PGDN), "PgDn"},
    {extended_key(pc::SCAN_INSERT), "Ins"},
    {extended_key(pc::SCAN_DELETE), "Del"},
    {plain_key(pc::SPACE), "Space"},
    {plain_key(pc::ENTER), "Enter"},
    {plain_key(pc::ESCAPE), "Esc"},
    {plain_key(pc::BACKSPACE), "Backspace"},
    {plain_key(pc::TAB), "Tab"},
};

} // namespace

// The table comes first: Space is not above pc::SPACE, so without its entry it would come out in
// the "#" form.
std::string key_display_name(Keystroke k) {
    for (const KeyName& n : NAMED)
        if (n.key == k) return n.name;
    if (k.extended) {
        if (k.code >= pc::SCAN_F1 && k.code <= pc::SCAN_F10)
            return "F" + std::to_string(k.code - pc::SCAN_F1 + 1);
        // The key script's notation for an extended key: a 0, then the code.
        return "#0 #" + std::to_string(k.code);
    }
    if (k.code > pc::SPACE && k.code < 127) return std::string(1, static_cast<char>(k.code));
    return "#" + std::to_string(k.code);
}

void KeyDisplay::take(const FrameFacts& facts) {
    frame_ = facts.game.frame;
    autopilot_ = facts.game.w.SELF_GAMING;
    for (int i = 0; i < facts.key_count; ++i)
        ring_[count_++ % KEPT] = {frame_, facts.keys[i]};
}

void KeyDisplay::started(const RunSetup&, const FrameFacts& facts) {
    // Old entries stay in the ring, but recent looks back over no more than count_ keys, so they
    // are out of reach.
    count_ = 0;
    take(facts);
}

void KeyDisplay::frame(const FrameFacts& facts) {
    take(facts);
}

std::vector<TimedKey> KeyDisplay::recent(uint64_t span) const {
    std::vector<TimedKey> out;
    const size_t kept = count_ < KEPT ? count_ : KEPT;
    for (size_t i = 1; i <= kept; ++i) {
        const TimedKey& k = ring_[(count_ - i) % KEPT];
        // Entries only get older from here, so the first one out of range ends the walk. With span
        // 1 only keys stamped with frame_ pass; with span 0, none.
        if (frame_ - k.frame >= span) break;
        out.push_back(k);
    }
    return out;
}

std::string key_display_text(const KeyDisplay& kd, uint64_t span) {
    std::string out;
    for (const TimedKey& k : kd.recent(span)) {
        if (!out.empty()) out += ' ';
        out += key_display_name(k.key);
    }
    return out;
}

} // namespace qv
