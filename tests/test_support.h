// Small helpers shared by the engine tests.
#pragma once

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <unistd.h>

#include "game/game.h"
#include "game/startup.h"
#include "gfx/modes.h"

namespace qv {
// Lets test names and messages show a mode as 640x200.
inline void PrintTo(const Mode& m, std::ostream* os) {
    *os << m.width << "x" << m.height;
}
} // namespace qv

namespace qv::test {

inline std::unique_ptr<Game> started_game(Mode mode, uint32_t seed = 1, bool autopilot = false) {
    auto g = std::make_unique<Game>();
    g->dev.display = mode;
    g->rng.logging = true; // as a trace has it: the draws can be read
    StartOptions so;
    so.seed = seed;
    so.autopilot = autopilot;
    start_game(*g, so);
    return g;
}

inline int count_color(const Device& d, uint8_t color) {
    int n = 0;
    for (uint8_t p : d.pixels)
        n += p == color;
    return n;
}

inline int count_nonzero(const Device& d) {
    int n = 0;
    for (uint8_t p : d.pixels)
        n += p != 0;
    return n;
}

// Runs the real binary and returns its standard output; `status` gets the exit code.
inline std::string run_binary(const std::string& args, int& status) {
    const std::string cmd = std::string(QV_BINARY) + " " + args;
    std::FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    if (!p) {
        status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    const int rc = pclose(p);
    status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

// The lines of a text, without their line ends.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// A file name of this test process's own in the test's temporary folder.
inline std::string temp_path(const std::string& name) {
    return ::testing::TempDir() + "qv_" + std::to_string(::getpid()) + "_" + name;
}

// The replay fixtures and the key scripts that made them.
inline std::string replays_dir() {
    return std::string(QV_SOURCE_DIR) + "/tests/replays/";
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string write_temp(const std::string& name, const std::string& text) {
    const std::string path = temp_path(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Runs the real binary on `args`, which it must refuse: exit status 2 and
// one line of message; returns its output (stdout and stderr).
inline std::string refused_output(const std::string& args) {
    int status = 0;
    const std::string out = run_binary(args + " 2>&1", status);
    EXPECT_EQ(status, 2) << args;
    EXPECT_EQ(lines_of(out).size(), 1u) << out;
    return out;
}

// 10:00:`second` on a day of December 2026, a local time to keep a game at.
inline std::tm day_at(int second) {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 24;
    t.tm_hour = 10;
    t.tm_sec = second;
    return t;
}

constexpr Mode MODE_200 = {640, 200};
constexpr Mode MODE_350 = {640, 350};
constexpr Mode MODE_480 = {640, 480};
constexpr Mode MODE_HERC = {720, 348};

// "640x200, 640x350, ...": every mode, as messages list them.
inline std::string mode_list() {
    std::string out;
    for (const Mode m : SUPPORTED_MODES)
        out += (out.empty() ? "" : ", ") + mode_text(m);
    return out;
}

// A test's name for its mode parameter: 640x200.
inline std::string mode_name(const ::testing::TestParamInfo<Mode>& info) {
    return mode_text(info.param);
}

} // namespace qv::test
