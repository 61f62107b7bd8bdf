// The layers of src/, read from the #include lines: a file may include its
// own layer and the layers below it, never one above; the game's core
// (device, state, objects, driver) and the rules checker see no SDL, no clock
// and no files. docs/ARCHITECTURE.md explains the layers; this table is the
// rule a build checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum class Layer {
    device,   // gfx/: the screen device and the keyboard queue
    state,    // game/world, game/game.h, game/random: the world and the game's surface
    objects,  // objects/, panel/, autopilot/: what plays on the world
    loop,     // the rest of game/: start-up, the frame loop, the aftermath
    run,      // driver/: the run driver every front end shares (no I/O)
    checks,   // checks/: the rules checker, a test oracle nothing ships
    platform, // platform/: the front ends
    none,     // not in any layer
};

// Each layer's name and height: lower ranks lie below higher ones; checks
// and platform stand side by side.
struct LayerInfo {
    const char* name;
    int rank;
};
constexpr LayerInfo LAYERS[] = {{"device", 0}, {"state", 1},  {"objects", 2},  {"loop", 3},
                                {"run", 4},    {"checks", 5}, {"platform", 5}, {"none", 99}};

const char* layer_name(Layer l) {
    return LAYERS[static_cast<int>(l)].name;
}
int rank(Layer l) {
    return LAYERS[static_cast<int>(l)].rank;
}

bool starts_with(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// The layer of a file, by its path below src/. A new file in game/ belongs
// to the frame loop's layer unless it is added to the state here.
Layer layer_of(std::string_view path) {
    if (starts_with(path, "gfx/")) return Layer::device;
    for (std::string_view s : {"game/world.", "game/game.h", "game/random."})
        if (starts_with(path, s)) return Layer::state;
    for (std::string_view s : {"objects/", "panel/", "autopilot/"})
        if (starts_with(path, s)) return Layer::objects;
    if (starts_with(path, "game/")) return Layer::loop;
    if (starts_with(path, "driver/")) return Layer::run;
    if (starts_with(path, "checks/")) return Layer::checks;
    if (starts_with(path, "platform/")) return Layer::platform;
    if (starts_with(path, "board/")) return Layer::platform; // the world board's server, a host
    return Layer::none;
}

// System headers the core must not include: windows, the browser, clocks,
// threads, files and terminals belong to the front ends.
bool forbidden_in_core(std::string_view header) {
    for (std::string_view s : {"SDL", "emscripten", "png", "sys/"})
        if (starts_with(header, s)) return true;
    for (std::string_view s :
         {"chrono", "ctime", "time.h", "thread", "fstream", "iostream", "filesystem", "unistd.h"})
        if (header == s) return true;
    return false;
}

// Why `file` may not include `header` ("" when it may). `system` is an
// include in angle brackets.
std::string include_fault(std::string_view file, std::string_view header, bool system) {
    const Layer from = layer_of(file);
    if (from == Layer::none) return "is in no layer";
    const bool core = from != Layer::platform; // the rules checker counts as core
    if (system) {
        if (core && forbidden_in_core(header))
            return "is in the " + std::string(layer_name(from)) + " layer and includes <" +
                   std::string(header) + ">";
        return {};
    }
    const Layer to = layer_of(header);
    if (to == Layer::none) return "includes \"" + std::string(header) + "\", in no layer";
    if (to == from || rank(to) < rank(from)) return {};
    return "is in the " + std::string(layer_name(from)) + " layer and includes \"" +
           std::string(header) + "\" from the " + layer_name(to) + " layer";
}

TEST(Layers, TheRuleRefusesWhatGoesUpAndAllowsWhatGoesDown) {
    struct Case {
        const char* file;
        const char* header;
        bool system;
        bool allowed;
    } cases[] = {
        // Down, or within a layer.
        {"game/game.h", "gfx/device.h", false, true},
        {"objects/cannon.cpp", "game/game.h", false, true},
        {"objects/cannon.cpp", "objects/explosions.h", false, true},
        {"panel/panel.cpp", "game/world.h", false, true},
        {"game/frame_loop.cpp", "autopilot/autopilot.h", false, true},
        {"game/aftermath.cpp", "game/startup.h", false, true},
        {"checks/rules.cpp", "objects/cannon.h", false, true},
        {"platform/session.cpp", "game/startup.h", false, true},
        {"platform/desktop/desktop.cpp", "SDL.h", true, true},
        {"game/world.cpp", "cstdio", true, true},
        // Up: the world below the driver though both live in game/.
        {"game/world.h", "game/startup.h", false, false},
        {"game/game.h", "game/aftermath.h", false, false},
        {"objects/target.cpp", "game/startup.h", false, false},
        {"gfx/device.cpp", "game/world.h", false, false},
        {"autopilot/autopilot.cpp", "platform/keyscript.h", false, false},
        // Side by side: the oracle and the front ends never meet.
        {"platform/session.cpp", "checks/rules.h", false, false},
        {"checks/rules.cpp", "platform/trace.h", false, false},
        {"driver/driver.cpp", "platform/native/run.h", false, false},
        {"game/frame_loop.cpp", "driver/driver.h", false, false},
        {"driver/recorder.cpp", "ctime", true, false},
        {"platform/native/run.cpp", "driver/driver.h", false, true},
        // The core sees no SDL, clock or file.
        {"panel/panel.cpp", "SDL2/SDL.h", true, false},
        {"game/random.cpp", "chrono", true, false},
        {"gfx/device.cpp", "fstream", true, false},
        {"checks/rules.cpp", "ctime", true, false},
        // Unknown places.
        {"tools/x.cpp", "game/world.h", false, false},
        {"game/world.cpp", "fuzz_support.h", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(include_fault(c.file, c.header, c.system).empty(), c.allowed)
            << c.file << " including " << c.header << ": "
            << include_fault(c.file, c.header, c.system);
}

TEST(Layers, EveryIncludeInTheSourceTreeKeepsToTheLayers) {
    namespace fs = std::filesystem;
    const fs::path src = fs::path(QV_SOURCE_DIR) / "src";
    const std::regex include_line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    int files = 0;
    std::vector<std::string> faults;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(src)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const std::string file = fs::relative(e.path(), src).generic_string();
        ++files;
        if (layer_of(file) == Layer::none) {
            faults.push_back(file + " is in no layer");
            continue;
        }
        std::ifstream in(e.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, include_line)) continue;
            const std::string why = include_fault(file, m[2].str(), m[1].str() == "<");
            if (!why.empty()) faults.push_back(file + ":" + std::to_string(n) + " " + why);
        }
    }
    EXPECT_GT(files, 30) << "the source tree was not found at " << src;
    for (const std::string& f : faults)
        ADD_FAILURE() << f;
}

} // namespace
