// The one JSON writer of the game's outputs: traces, the page's test hook,
// its replay limits and best games. Compact text with ", " and ": " between
// items, as the traces have always been written. Strings are escaped so that
// any JSON reader gets back what was meant: quotes and backslashes, control
// characters as \u00XX; text is UTF-8 (a byte that is not part of a valid
// sequence becomes U+FFFD), raw bytes are written one code point each.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

class JsonWriter {
  public:
    // Appends to `out`.
    explicit JsonWriter(std::string& out) : out_(out) {}

    JsonWriter& object() { return open('{'); }
    JsonWriter& end_object() { return close('}'); }
    JsonWriter& array() { return open('['); }
    JsonWriter& end_array() { return close(']'); }
    // The name of the next member of an object.
    JsonWriter& key(std::string_view name);

    JsonWriter& number(int64_t v);
    JsonWriter& real(double v); // the shortest text that reads back the same
    JsonWriter& boolean(bool v);
    JsonWriter& null();
    JsonWriter& text(std::string_view utf8);
    // Each byte as the code point of the same value (U+0000 to U+00FF): for
    // the game's own strings, which are code-page bytes rather than UTF-8.
    JsonWriter& bytes(std::string_view raw);

    JsonWriter& int_field(std::string_view name, int64_t v) { return key(name).number(v); }
    JsonWriter& real_field(std::string_view name, double v) { return key(name).real(v); }
    JsonWriter& bool_field(std::string_view name, bool v) { return key(name).boolean(v); }
    JsonWriter& text_field(std::string_view name, std::string_view v) { return key(name).text(v); }

  private:
    void separate();
    JsonWriter& open(char bracket);
    JsonWriter& close(char bracket);

    std::string& out_;
    bool after_value_ = false; // the next value or key needs a ", " first
};

// `s` as one JSON string (UTF-8 text, as JsonWriter::text writes it).
std::string json_text(std::string_view s);

} // namespace qv
