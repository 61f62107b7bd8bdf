/*
 * Finds, reads and writes the one settings file and turns its state into values for the caller,
 * printing nothing. Loading ends in usable settings whatever the file holds, with trouble told
 * beside them; saving returns its trouble as text, "" meaning success. The help text goes through
 * the same path and loader as a game does.
 */
#include "platform/native/settings_file.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "driver/help.h"
#include "platform/native/files.h"

namespace qv {

namespace fs = std::filesystem;

namespace {
constexpr size_t MAX_SETTINGS_BYTES = 64 * 1024;
} // namespace

// A relative XDG_CONFIG_HOME is passed over: "conf" with HOME=/home/u gives
// /home/u/.config/quilvarendos/settings.
std::string settings_path() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/') return std::string(config) + "/quilvarendos/settings";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.config/quilvarendos/settings";
    return {};
}

Settings load_settings(const std::string& path, std::string& problem) {
    problem.clear();
    std::error_code ec;
    if (path.empty() || !fs::exists(path, ec)) return {};
    std::string text, error;
    if (!read_bounded_file(path, MAX_SETTINGS_BYTES, "settings file", text, error)) {
        problem = error + "; using the default settings";
        return {};
    }
    const SettingsRead r = parse_settings(text);
    // The settings go back even beside a problem, so parse_settings must leave the defaults in
    // them when it reports one.
    if (!r.problem.empty())
        problem = "bad settings file " + path + ", " + r.problem + "; using the default settings";
    return r.settings;
}

std::string save_settings(const std::string& path, const Settings& s) {
    if (path.empty()) return "no place for the settings (neither XDG_CONFIG_HOME nor HOME is set)";
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (ec) return "cannot make the folder of " + path + ": " + ec.message();
    std::string error;
    std::unique_ptr<FileOutput> out = FileOutput::create(path, error);
    if (!out) return "cannot save the settings in " + path + ": " + error;
    out->write(settings_text(s));
    // Only commit tells whether the text was saved; the write before it returns nothing looked at
    // here.
    if (!out->commit(error)) return "cannot save the settings in " + path + ": " + error;
    return {};
}

// The load problem is dropped.
std::string moved_keys_help() {
    std::string problem;
    const std::string moved = moved_bindings_help(load_settings(settings_path(), problem).bindings);
    if (moved.empty()) return {};
    return "\n" + wrap_text("Keys and buttons as the settings file " + settings_path() +
                                " moves them: " + moved + ".",
                            0, 0, 79);
}

} // namespace qv
