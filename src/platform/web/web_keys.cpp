// The keys group's changes, made on the page's bindings and on the settings
// it keeps, so that a key moved here plays at once and survives a reload.
#include "platform/web/web_keys.h"

#include <utility>

#include "driver/key_names.h"
#include "platform/web/page_input.h"
#include "platform/web/page_words.h"
#include "platform/web/settings_words.h"
#include "platform/web/web_exports.h"
#include "platform/web/web_page.h"

namespace qv {

KeyPressed page_bind_key(Page& p, Control c, std::string_view key, std::string_view code,
                         bool modifiers) {
    const PageWords& w = page_words(p);
    const std::string name = page_key_name(key, code);
    if (name.empty()) return {};
    if (modifiers) return {KEY_REFUSED, keys_sentence(w, SettingsText::browser_key, c, {})};
    if (name == "escape") return {KEY_CANCELLED, keys_sentence(w, SettingsText::cancelled, c, {})};
    // Tab stays the keyboard's way through the page: no control takes it.
    if (name == "tab") return {KEY_PASSED, keys_sentence(w, SettingsText::cancelled, c, {})};
    Bindings b = p.bindings;
    const Rebound r = rebind_key(b, c, name);
    if (!r.problem.empty()) {
        const std::string read = key_read(name);
        return {KEY_REFUSED, r.holder ? keys_sentence(w, SettingsText::taken, *r.holder, read)
                                      : keys_sentence(w, SettingsText::cancelled, c, {})};
    }
    p.bindings = b;
    p.settings.bindings = b;
    return {KEY_BOUND, keys_sentence(w, SettingsText::bound, c, page_keys_shown(w, b, c))};
}

KeyPressed page_bind_button(Page& p, Control c, int index) {
    const PageWords& w = page_words(p);
    const std::string_view name = pad_button_name(index);
    if (name.empty()) return {};
    Bindings b = p.bindings;
    const Rebound r = rebind_button(b, c, name);
    if (!r.problem.empty()) {
        return {KEY_REFUSED, r.holder ? keys_sentence(w, SettingsText::button_taken, *r.holder,
                                                      pad_button_read(name))
                                      : keys_sentence(w, SettingsText::cancelled, c, {})};
    }
    p.bindings = b;
    p.settings.bindings = b;
    return {KEY_BOUND,
            keys_sentence(w, SettingsText::bound, c,
                          keys_sentence(w, SettingsText::pad_button, c, pad_button_read(name)))};
}

std::string page_default_keys(Page& p) {
    p.bindings = default_bindings();
    p.settings.bindings = default_bindings();
    return std::string(settings_words(page_words(p), SettingsText::defaults_done));
}

} // namespace qv

using namespace qv;

namespace {

std::string said;

bool row_ok(int row) {
    return row >= 0 && row < static_cast<int>(PAGE_KEY_ROWS.size());
}

} // namespace

extern "C" {

// A row of the keys group (PAGE_KEY_ROWS): its KEYS_LABEL, KEYS_SHOWN or
// KEYS_WAITING text in the player's language; "" for a row out of range.
const char* qv_keys_text(int row, int which) {
    if (!row_ok(row)) return hand_over({});
    const Page& p = the_page();
    const PageWords& w = page_words(p);
    const Control c = PAGE_KEY_ROWS[static_cast<size_t>(row)];
    switch (which) {
    case KEYS_LABEL:
        return hand_over(std::string(settings_words(
            w, static_cast<SettingsText>(static_cast<int>(SettingsText::control_first) +
                                         static_cast<int>(c)))));
    case KEYS_SHOWN:
        return hand_over(page_keys_shown(w, p.bindings, c));
    case KEYS_WAITING:
        return hand_over(keys_sentence(w, SettingsText::waiting, c, {}));
    case KEYS_PAD: {
        const std::string& button = p.bindings.buttons[static_cast<size_t>(c)];
        return hand_over(button.empty() ? std::string()
                                        : keys_sentence(w, SettingsText::pad_button, c,
                                                        pad_button_read(button)));
    }
    default:
        return hand_over({});
    }
}

// A key pressed while `row` waits: KeyboardEvent.key, then after a NUL its
// .code, `length` bytes; whether Ctrl, Alt or Meta was held. Returns a KEY_
// result; qv_keys_said then says how it went.
int qv_bind_key(int row, const char* key, int length, int modifiers) {
    if (!row_ok(row)) return KEY_REFUSED;
    const std::string_view given = view_of(key, length);
    const size_t nul = given.find('\0');
    const std::string_view code = nul == std::string_view::npos ? "" : given.substr(nul + 1);
    KeyPressed k = page_bind_key(the_page(), PAGE_KEY_ROWS[static_cast<size_t>(row)],
                                 given.substr(0, nul), code, modifiers != 0);
    said = std::move(k.said);
    return k.result;
}

// The gamepad's standard button `index` pressed while `row` waits: a KEY_
// result, as qv_bind_key's.
int qv_bind_button(int row, int index) {
    if (!row_ok(row)) return KEY_REFUSED;
    KeyPressed k = page_bind_button(the_page(), PAGE_KEY_ROWS[static_cast<size_t>(row)], index);
    said = std::move(k.said);
    return k.result;
}

// The default keys and buttons again (as --reset-keys), the rest kept.
void qv_default_keys() {
    said = page_default_keys(the_page());
}

// What the last qv_bind_key or qv_default_keys said, for the live region.
const char* qv_keys_said() {
    return said.c_str();
}

} // extern "C"
