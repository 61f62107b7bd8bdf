#include "driver/json.h"

#include <charconv>

#include "driver/real_text.h"

namespace qv {

namespace {

constexpr char HEX[] = "0123456789abcdef";

void escaped_byte(std::string& out, unsigned char c) {
    out += "\\u00";
    out += HEX[c >> 4];
    out += HEX[c & 15];
}

// Quote, backslash and the characters below space and DEL: what must (or,
// for DEL, had better) be escaped. True when `c` was one of them.
bool put_special(std::string& out, unsigned char c) {
    if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
        return true;
    }
    if (c < 0x20 || c == 0x7F) {
        escaped_byte(out, c);
        return true;
    }
    return false;
}

// The length of the valid UTF-8 sequence at the start of `s`, 0 if there is
// none: no overlong forms, no surrogates, nothing past U+10FFFF.
size_t utf8_sequence(std::string_view s) {
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    size_t n = 0;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (s.size() < n || b(1) < low || b(1) > high) return 0;
    for (size_t i = 2; i < n; ++i)
        if (b(i) < 0x80 || b(i) > 0xBF) return 0;
    return n;
}

} // namespace

void JsonWriter::separate() {
    if (after_value_) out_ += ", ";
    after_value_ = true;
}

JsonWriter& JsonWriter::open(char bracket) {
    separate();
    out_ += bracket;
    after_value_ = false;
    return *this;
}

JsonWriter& JsonWriter::close(char bracket) {
    out_ += bracket;
    after_value_ = true;
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    text(name);
    out_ += ": ";
    after_value_ = false;
    return *this;
}

JsonWriter& JsonWriter::number(int64_t v) {
    separate();
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, r.ptr);
    return *this;
}

JsonWriter& JsonWriter::real(double v) {
    separate();
    append_real(out_, v);
    return *this;
}

JsonWriter& JsonWriter::boolean(bool v) {
    separate();
    out_ += v ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::null() {
    separate();
    out_ += "null";
    return *this;
}

JsonWriter& JsonWriter::text(std::string_view utf8) {
    separate();
    out_ += '"';
    size_t i = 0;
    while (i < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            if (!put_special(out_, c)) out_ += static_cast<char>(c);
            ++i;
            continue;
        }
        const size_t n = utf8_sequence(utf8.substr(i));
        if (n == 0) {
            out_ += "\\ufffd"; // one for each byte that starts no valid sequence
            ++i;
        } else {
            out_.append(utf8.substr(i, n));
            i += n;
        }
    }
    out_ += '"';
    return *this;
}

JsonWriter& JsonWriter::bytes(std::string_view raw) {
    separate();
    out_ += '"';
    for (const char ch : raw) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80)
            escaped_byte(out_, c);
        else if (!put_special(out_, c))
            out_ += ch;
    }
    out_ += '"';
    return *this;
}

std::string json_text(std::string_view s) {
    std::string out;
    JsonWriter(out).text(s);
    return out;
}

} // namespace qv
