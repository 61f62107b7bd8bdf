/*
 * Turns script text into keystrokes in two passes. The first splits the text into tokens and
 * checks their frame numbers; the tokens are then sorted by frame, and the second pass translates
 * the key names. The second pass carries one piece of state between tokens: a #0 is held back
 * until the next token completes it as an extended key. The first bad token ends the parse with a
 * message, and the keys are then not to be used.
 */
#include "platform/keyscript.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace qv {

namespace {

struct Token {
    uint64_t frame = 0;
    // A view into the script text, which must outlive the tokens.
    std::string_view key;
    size_t order = 0;
};

// Longest script we accept; a script is typed or kept in a small file.
constexpr size_t MAX_SCRIPT_BYTES = 16u * 1024u * 1024u;
constexpr uint64_t MAX_SCRIPT_FRAME = 1000000000000ull;

bool parse_frame(std::string_view t, uint64_t& out) {
    // Any 19-digit number fits in 64 bits, so the conversion cannot overflow. Leading zeros count
    // towards the 19.
    if (t.empty() || t.size() > 19) return false;
    for (char c : t)
        if (c < '0' || c > '9') return false;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), out);
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

std::string lower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

} // namespace

bool parse_key_script(std::string_view text, KeyScript& out, std::string& error) {
    out.keys.clear();
    if (text.size() > MAX_SCRIPT_BYTES) {
        error = "key script is too long";
        return false;
    }
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < text.size()) {
        // Commas and white space are equal and may repeat, so "3:left,, 4:esc" holds two tokens
        // and an empty script none.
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
        if (colon == std::string_view::npos || !parse_frame(tok.substr(0, colon), t.frame)) {
            error = "bad key script token '" + std::string(tok) + "': expected FRAME:KEY";
            return false;
        }
        if (t.frame == 0 || t.frame > MAX_SCRIPT_FRAME) {
            error = "bad key script token '" + std::string(tok) +
                    "': the frame must be from 1 to " + std::to_string(MAX_SCRIPT_FRAME);
            return false;
        }
        t.key = tok.substr(colon + 1);
        t.order = tokens.size();
        tokens.push_back(t);
    }
    // Frames may be written in any order, but keys of one frame must keep theirs, hence the stable
    // sort. It also brings a split pair together: "3:#0 5:esc 3:#75" becomes 3:#0, 3:#75, 5:esc.
    std::stable_sort(tokens.begin(), tokens.end(),
                     [](const Token& a, const Token& b) { return a.frame < b.frame; });

    bool pending_zero = false; // a #0 waits for its second character
    uint64_t pending_frame = 0;
    for (const Token& t : tokens) {
        // Checked before the key is looked at: with "3:#0 4:esc" the zero would otherwise swallow
        // a key of another frame.
        if (pending_zero && t.frame != pending_frame) {
            error = "key script: #0 in frame " + std::to_string(pending_frame) +
                    " must be followed by a second character in the same frame";
            return false;
        }
        const std::string k = lower(t.key);
        ScriptedKey sk;
        sk.frame = t.frame;
        bool single = true; // the token is one character
        if (k == "left" || k == "right" || k == "up" || k == "down") {
            sk.extended = true;
            // The same codes can be spelled out: "3:#0 3:#75" yields the same keystroke as
            // "3:left".
            sk.code = k == "left" ? 75 : k == "right" ? 77 : k == "up" ? 72 : 80;
            single = false;
        } else if (k == "space") {
            sk.code = 32;
        } else if (k == "esc" || k == "escape") {
            sk.code = 27;
        } else if (k == "enter") {
            sk.code = 13;
        } else if (k.size() >= 2 && k[0] == '#') {
            // A lone "#" is too short for this branch and ends in the general error below.
            unsigned v = 0;
            const auto r = std::from_chars(k.data() + 1, k.data() + k.size(), v);
            if (r.ec != std::errc() || r.ptr != k.data() + k.size() || v > 255 ||
                !std::isdigit(static_cast<unsigned char>(k[1]))) {
                error = "bad key '" + std::string(t.key) + "': #N needs N from 0 to 255";
                return false;
            }
            sk.code = static_cast<uint8_t>(v);
        } else {
            error = "bad key '" + std::string(t.key) +
                    "': expected left, right, up, down, space, esc, enter or #N";
            return false;
        }
        if (pending_zero) {
            // An arrow already stands for two characters, so it cannot serve as the second half of
            // a pair.
            if (!single) {
                error = "key script: #0 in frame " + std::to_string(t.frame) +
                        " must be followed by a single character, not an arrow";
                return false;
            }
            ScriptedKey ext;
            ext.frame = t.frame;
            ext.extended = true;
            // Any single character will do here, even another #0, which gives an extended key with
            // code 0 and does not start a new pair.
            ext.code = sk.code;
            out.keys.push_back(ext);
            pending_zero = false;
            continue;
        }
        if (!sk.extended && sk.code == 0) {
            pending_zero = true;
            pending_frame = t.frame;
            continue;
        }
        out.keys.push_back(sk);
    }
    // The loop notices an unfinished pair only when another token follows, so one at the very end
    // is caught here.
    if (pending_zero) {
        error = "key script: #0 in frame " + std::to_string(pending_frame) +
                " must be followed by a second character in the same frame";
        return false;
    }
    return true;
}

} // namespace qv
