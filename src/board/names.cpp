/*
 * Checks a player's name and returns it in one normal form. The text is decoded, normalised to
 * NFC, counted and then examined character by character; the first rule broken fills `error` and
 * returns an empty string. An accepted name is never empty, so callers can take an empty result as
 * a refusal.
 */
#include "board/names.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace qv::board {

std::string checked_name(const std::string& utf8, std::string& error) {
    // Room for 16 characters in decomposed forms, and no more.
    constexpr size_t MAX_NAME_BYTES = 256;
    if (utf8.empty() || utf8.size() > MAX_NAME_BYTES) {
        error = "the name must be 1 to 16 characters";
        return {};
    }
    // Invalid UTF-8 turns into U+FFFD here, which is refused below.
    const icu::UnicodeString raw = icu::UnicodeString::fromUTF8(utf8);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        error = "names cannot be checked on this server";
        return {};
    }
    // Normalising comes before counting and storing: "e" followed by U+0301 becomes the single
    // character U+00E9, so it counts once and both spellings give the same name.
    const icu::UnicodeString name = nfc->normalize(raw, status);
    if (U_FAILURE(status)) {
        error = "the name is not valid text";
        return {};
    }
    // Counts code points, not UTF-16 units, so a character outside the basic plane counts as one
    // and not two.
    const int32_t count = name.countChar32();
    if (count < 1 || count > MAX_NAME_CHARS) {
        error = "the name must be 1 to 16 characters";
        return {};
    }
    bool any_visible = false;
    // Moves by whole code points; a step of one unit would land in the middle of a surrogate pair
    // and refuse a valid character.
    for (int32_t i = 0; i < name.length(); i = name.moveIndex32(i, 1)) {
        const UChar32 c = name.char32At(i);
        const int8_t kind = u_charType(c);
        if (c == 0xFFFD || kind == U_CONTROL_CHAR || kind == U_FORMAT_CHAR ||
            kind == U_UNASSIGNED || kind == U_PRIVATE_USE_CHAR || kind == U_SURROGATE ||
            kind == U_LINE_SEPARATOR || kind == U_PARAGRAPH_SEPARATOR || !u_isprint(c)) {
            error = "the name may hold only printable characters (no control, format or "
                    "direction characters)";
            return {};
        }
        // Spaces are allowed within a name, but a name made up of nothing else is refused after
        // the loop.
        if (!u_isUWhiteSpace(c)) any_visible = true;
    }
    if (!any_visible) {
        error = "the name must show at least one character that is not a space";
        return {};
    }
    std::string out;
    name.toUTF8String(out);
    return out;
}

} // namespace qv::board
