/*
 * Reads a key script in two passes. The first cuts the text into tokens, checks each frame number
 * and keeps the key as a view into the text; the tokens are then sorted by frame. The second turns
 * keys into keystrokes and joins a #0 with the token after it into one extended key, which is why
 * it needs the sorted order. The first problem found stops the parse with a message in `error`.
 */
#include "driver/keyscript.h"

#include <algorithm>
#include <cctype>

#include "driver/key_names.h"
#include "driver/numbers.h"

namespace qv {

namespace {

struct Token {
    uint64_t frame = 0;
    std::string_view key;
};

constexpr uint64_t MAX_SCRIPT_FRAME = 1000000000000ull;

} // namespace

// An empty script, or one of separators only, succeeds with no keys. On failure `out` may already
// hold the keys before the bad one, so use it only when the result is true.
bool parse_key_script(std::string_view text, std::vector<TimedKey>& out, std::string& error) {
    out.clear();
    if (text.size() > MAX_KEY_SCRIPT_BYTES) {
        error = "key script is too long";
        return false;
    }
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < text.size()) {
        const auto is_sep = [](char c) {
            return c == ',' || std::isspace(static_cast<unsigned char>(c));
        };
        while (i < text.size() && is_sep(text[i]))
            ++i;
        if (i >= text.size()) break;
        size_t j = i;
        while (j < text.size() && !is_sep(text[j]))
            ++j;
        const std::string_view tok = text.substr(i, j - i);
        i = j;
        const size_t colon = tok.find(':');
        Token t;
        if (colon == std::string_view::npos ||
            !parse_decimal(tok.substr(0, colon), UINT64_MAX, t.frame)) {
            error = "bad key script token '" + std::string(tok) + "': expected FRAME:KEY";
            return false;
        }
        if (t.frame == 0 || t.frame > MAX_SCRIPT_FRAME) {
            error = "bad key script token '" + std::string(tok) +
                    "': the frame must be from 1 to " + std::to_string(MAX_SCRIPT_FRAME);
            return false;
        }
        t.key = tok.substr(colon + 1);
        tokens.push_back(t);
    }
    // The sort must be stable: keys of one frame keep their written order, and a #0 stays ahead of
    // its second character even if other frames were written between them.
    std::stable_sort(tokens.begin(), tokens.end(),
                     [](const Token& a, const Token& b) { return a.frame < b.frame; });

    bool pending_zero = false; // a #0 waits for its second character
    uint64_t pending_frame = 0;
    for (const Token& t : tokens) {
        if (pending_zero && t.frame != pending_frame) {
            error = "key script: #0 in frame " + std::to_string(pending_frame) +
                    " must be followed by a second character in the same frame";
            return false;
        }
        TimedKey sk;
        sk.frame = t.frame;
        bool single = true; // the token is one character
        if (const auto named = script_key_named(t.key)) {
            sk.key = *named;
            // The arrows are extended keys already, so they cannot be the second half of a #0
            // pair; space, esc and enter can.
            single = !named->extended;
        } else if (t.key.size() >= 2 && t.key[0] == '#') {
            if (!parse_decimal_as(t.key.substr(1), 255, sk.key.code)) {
                error = "bad key '" + std::string(t.key) + "': #N needs N from 0 to 255";
                return false;
            }
        } else {
            error = "bad key '" + std::string(t.key) +
                    "': expected left, right, up, down, space, esc, enter or #N";
            return false;
        }
        // With 5:#0 5:#72 the first token is held back and the second emits one extended key with
        // code 72. A second #0 is taken as code 0 here, before the test below could hold it back.
        if (pending_zero) {
            if (!single) {
                error = "key script: #0 in frame " + std::to_string(t.frame) +
                        " must be followed by a single character, not an arrow";
                return false;
            }
            out.push_back({t.frame, extended_key(sk.key.code)});
            pending_zero = false;
            continue;
        }
        if (!sk.key.extended && sk.key.code == 0) {
            pending_zero = true;
            pending_frame = t.frame;
            continue;
        }
        out.push_back(sk);
    }
    if (pending_zero) {
        error = "key script: #0 in frame " + std::to_string(pending_frame) +
                " must be followed by a second character in the same frame";
        return false;
    }
    return true;
}

} // namespace qv
