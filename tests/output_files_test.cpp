// The output files' own promises, each pinned where a slip would reach a
// player: a new file's permissions, a failed write's reason, a hard link to
// an input refused, and a live trace that grows frame by frame.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/native/files.h"
#include "platform/native/run.h"
#include "test_support.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::lines_of;
using test::read_file;
using test::replays_dir;
using test::temp_path;

mode_t mode_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(OutputFiles, ANewFileGetsWhatTheUmaskAllowsAndAReplacedOneKeepsItsMode) {
    const std::string path = temp_path("mode.txt");
    fs::remove(path);
    const mode_t old_mask = umask(027);
    std::string error;
    auto out = FileOutput::create(path, error);
    ASSERT_TRUE(out) << error;
    out->write("new\n");
    ASSERT_TRUE(out->commit(error)) << error;
    EXPECT_EQ(mode_of(path), 0640u);
    // Replaced: the old file's permissions, not the umask's.
    chmod(path.c_str(), 0604);
    out = FileOutput::create(path, error);
    ASSERT_TRUE(out) << error;
    out->write("newer\n");
    ASSERT_TRUE(out->commit(error)) << error;
    EXPECT_EQ(mode_of(path), 0604u);
    EXPECT_EQ(read_file(path), "newer\n");
    umask(old_mask);
}

TEST(OutputFiles, AFailedWriteSaysWhyOnceForEveryOutput) {
    const struct {
        const char* option;
        const char* what; // as the message names it
    } cases[] = {
        {"--trace", "cannot write trace file"},
        {"--record", "cannot write replay file"},
        {"--screenshot", "cannot save screenshot"},
        {"--clip", "cannot write clip"},
    };
    for (const auto& c : cases) {
        const std::string err = temp_path("full.txt");
        const std::string cmd = std::string(QV_BINARY) + " --headless --seed 2 --frames 100 " +
                                c.option + " /dev/full >/dev/null 2>" + err;
        const int rc = std::system(cmd.c_str());
        EXPECT_EQ(WEXITSTATUS(rc), EXIT_FAILED) << c.option;
        EXPECT_EQ(read_file(err),
                  "quilvarendos: " + std::string(c.what) + " /dev/full: No space left on device\n")
            << c.option;
    }
}

TEST(OutputFiles, AHardLinkToAnInputIsTheSameFile) {
    const std::string dir = temp_path("hard/");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string replay = dir + "a.qvr";
    fs::copy_file(replays_dir() + "human_640x480.qvr", replay);
    fs::create_hard_link(replay, dir + "b.qvr");
    const std::string other = dir + "c.qvr";
    fs::copy_file(replay, other);
    const std::string linked = dir + "b.qvr";
    const NamedPath same[] = {{"--replay", &replay}, {"--trace", &linked}};
    EXPECT_EQ(same_file_conflict(same, 2),
              "--replay and --trace name the same file (" + linked + ")");
    // A copy is another file.
    const NamedPath copy[] = {{"--replay", &replay}, {"--trace", &other}};
    EXPECT_EQ(same_file_conflict(copy, 2), "");
    int status = 0;
    const std::string out =
        test::run_binary("--headless --replay " + replay + " --trace " + linked + " 2>&1", status);
    EXPECT_EQ(status, EXIT_USAGE) << out;
    EXPECT_EQ(read_file(linked), read_file(other));
}

TEST(OutputFiles, ALiveTraceHoldsEveryFrameRunSoFar) {
    // The window pushes the trace after every frame, so it can be followed
    // as the game runs; the lines of a few frames would still sit in a
    // buffer otherwise.
    const std::string path = temp_path("live.json");
    Options o;
    o.seed = 4;
    o.trace_path = path;
    NativeRun r;
    Outcome out;
    ASSERT_TRUE(prepare_run(r, o, out));
    ASSERT_TRUE(start_run(r, DisplayFacts{}, out));
    const std::string part = r.trace_file->temp_path();
    ASSERT_FALSE(part.empty());
    for (int frame = 1; frame <= 3; ++frame) {
        driver_step(r.driver);
        flush_outputs(r);
        const std::string text = read_file(part);
        // The header, the start-up's line, a line a frame.
        EXPECT_EQ(lines_of(text).size(), static_cast<size_t>(frame) + 2) << "frame " << frame;
        EXPECT_EQ(text.back(), '\n');
    }
    finish_run(r, out);
    EXPECT_FALSE(fs::exists(part));
    EXPECT_EQ(lines_of(read_file(path)).size(), 6u); // with the end line
}

} // namespace
} // namespace qv
