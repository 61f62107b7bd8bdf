// What the game does with its files: outputs never clobber inputs, an
// existing file is only replaced by a complete new one, failed writes are
// reported, replays catch any frame that differs, and messages stay one line
// on the console.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/replay_check.h"
#include "test_support.h"

namespace qv {
namespace {

using test::lines_of;
using test::read_file;
using test::replays_dir;
using test::run_binary;
using test::temp_path;
using test::write_temp;

namespace fs = std::filesystem;

// A folder of this test's own, emptied first.
std::string fresh_dir(const std::string& name) {
    // Leftovers of an earlier run would upset the checks for absent files, so the folder is
    // removed and made anew. The result ends in a slash, so that callers can append a bare file
    // name.
    const std::string dir = temp_path(name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir + "/";
}

// Lists the unfinished outputs in a folder. The tests expect none after a run has ended, whether
// it succeeded or not, and the signal test reads the recording through this list while the game
// still runs.
std::vector<std::string> part_files(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".part") out.push_back(e.path().string());
    return out;
}

// Each case names one file twice, as input and output or as two outputs. The run must end as a
// usage error before it touches a file: the inputs keep their text and no output appears.
TEST(SafeOutput, AnOutputNamingAnInputOrAnotherOutputIsRefused) {
    const std::string dir = fresh_dir("same");
    const std::string replay = dir + "a.qvr";
    const std::string keys = dir + "k.keys";
    fs::copy_file(replays_dir() + "human_640x480.qvr", replay);
    test::write_temp("unused", "");
    {
        std::FILE* f = std::fopen(keys.c_str(), "w");
        std::fputs("3:left 5:space\n", f);
        std::fclose(f);
    }
    // The link and its target have different names but are one file, so comparing the path strings
    // would not notice the clash.
    fs::create_symlink(replay, dir + "link.qvr");
    const std::string replay_text = read_file(replay);
    const std::string keys_text = read_file(keys);
    struct Case {
        const char* name;
        std::string args;
    } cases[] = {
        {"replay as trace", "--replay " + replay + " --trace " + replay},
        {"replay as screenshot", "--replay " + replay + " --screenshot " + replay},
        {"key file as recording", "--keys @" + keys + " --record " + keys},
        {"key file as trace", "--keys @" + keys + " --trace " + keys},
        {"two outputs", "--record " + dir + "x --trace " + dir + "x"},
        {"the same path spelled twice", "--record " + dir + "x --trace " + dir + "./x"},
        {"through a symbolic link", "--replay " + dir + "link.qvr --trace " + replay},
        {"two outputs on standard output", "--record - --trace -"},
    };
    for (const Case& c : cases) {
        int status = 0;
        const std::string out = run_binary("--headless " + c.args + " 2>&1", status);
        // The status, the single line of output and its wording are checked together, so a run
        // refused for some other reason does not pass.
        EXPECT_EQ(status, EXIT_USAGE) << c.name << ": " << out;
        EXPECT_EQ(lines_of(out).size(), 1u) << c.name << ": " << out;
        EXPECT_NE(out.find("name the same file"), std::string::npos) << c.name << ": " << out;
        EXPECT_EQ(read_file(replay), replay_text) << c.name;
        EXPECT_EQ(read_file(keys), keys_text) << c.name;
        // The cases with two outputs both name x, which did not exist before. It must still not
        // exist, so the refusal has to come before an output is created.
        EXPECT_FALSE(fs::exists(dir + "x")) << c.name;
        EXPECT_TRUE(part_files(dir).empty()) << c.name;
    }
}

TEST(SafeOutput, AnExistingFileIsOnlyReplacedByACompleteNewOne) {
    const std::string dir = fresh_dir("keep");
    const std::string keep = "precious, not a game's file\n";
    // Puts the same known text in all three output files, so that each case starts from files it
    // could lose.
    const auto reset = [&] {
        for (const char* name : {"r.qvr", "t.json", "s.png"}) {
            std::FILE* f = std::fopen((dir + name).c_str(), "w");
            std::fputs(keep.c_str(), f);
            std::fclose(f);
        }
    };
    const std::string outputs =
        " --record " + dir + "r.qvr --trace " + dir + "t.json --screenshot " + dir + "s.png";
    // The commands go to the shell whole, because the first case needs env in front of the binary
    // to unset the display variables.
    struct Case {
        const char* name;
        std::string command; // the binary's arguments, with the environment before
        int status;
    } cases[] = {
        {"no display",
         "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(QV_BINARY) +
             " --frames 5" + outputs,
         EXIT_FAILED},
        {"a bad value after the outputs", std::string(QV_BINARY) + outputs + " --seed x",
         EXIT_USAGE},
        {"a bad key script", std::string(QV_BINARY) + " --headless" + outputs + " --keys 3:jump",
         EXIT_USAGE},
    };
    for (const Case& c : cases) {
        reset();
        // The status std::system returns is packed, so WEXITSTATUS has to take the exit code out
        // before it is compared.
        const int rc = std::system((c.command + " >/dev/null 2>&1").c_str());
        EXPECT_EQ(WEXITSTATUS(rc), c.status) << c.name;
        for (const char* name : {"r.qvr", "t.json", "s.png"})
            EXPECT_EQ(read_file(dir + name), keep) << c.name << ": " << name;
        // Old files left intact are not enough: a failed run must also clear away its own partial
        // ones.
        EXPECT_TRUE(part_files(dir).empty()) << c.name;
    }
    // A run that completes replaces all three, and leaves nothing beside them.
    reset();
    int status = 0;
    // The same three outputs as in the failing cases, now in a run that reaches its end. The
    // checks below look at how each file begins, which tells the new content from the old text.
    run_binary("--headless --seed 3 --frames 70" + outputs, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_file(dir + "r.qvr").rfind("quilvarendos-replay 2\n", 0), 0u);
    EXPECT_EQ(read_file(dir + "t.json").rfind("{\"trace\": 1,", 0), 0u);
    // A PNG file starts with a byte that is not text, followed by the letters PNG, so the
    // comparison begins at index 1.
    EXPECT_EQ(read_file(dir + "s.png").substr(1, 3), "PNG");
    EXPECT_TRUE(part_files(dir).empty());
}

// On Linux /dev/full accepts being opened and fails writes for lack of space. With buffered output
// such an error may come up only when the buffer is flushed or the file is closed, so a program
// that does not check those steps would report success.
TEST(SafeOutput, AFailedWriteIsReportedAndNeverCalledSuccess) {
    struct Case {
        const char* name;
        // In the pipe case SIGPIPE is ignored, which the game inherits, so writing to the closed
        // pipe returns an error where the signal would have killed it. The 5000 frames give it
        // output to write after head has taken its 10 bytes and gone. PIPESTATUS[0] picks the
        // game's status, not that of head.
        const char* shell; // what runs, with $QV the binary
    } cases[] = {
        {"trace on a full standard output", "$QV --headless --frames 50 --trace - >/dev/full"},
        {"trace into a full device", "$QV --headless --frames 50 --trace /dev/full"},
        {"recording into a full device", "$QV --headless --frames 50 --record /dev/full"},
        {"summary on a full standard output", "$QV --headless --frames 50 >/dev/full"},
        {"trace into a closed pipe",
         "trap '' PIPE; $QV --headless --frames 5000 --trace - | head -c 10 >/dev/null; "
         "exit ${PIPESTATUS[0]}"},
    };
    for (const Case& c : cases) {
        // The script goes into a file run by bash, as PIPESTATUS is not part of the plain sh that
        // std::system starts. The file also spares the commands a second round of quoting.
        const std::string script = write_temp("case.sh", std::string(c.shell) + "\n");
        const std::string cmd =
            "QV=" + std::string(QV_BINARY) + " bash " + script + " 2>" + temp_path("err.txt");
        const int rc = std::system(cmd.c_str());
        EXPECT_EQ(WEXITSTATUS(rc), EXIT_FAILED) << c.name;
        const std::string err = read_file(temp_path("err.txt"));
        // Standard error was sent to a file of its own, so the message can be read even where
        // standard output is the thing that fails.
        EXPECT_NE(err.find("quilvarendos: cannot write"), std::string::npos)
            << c.name << ": " << err;
    }
}

TEST(SafeOutput, MessagesLandOnTheConsoleOnlyAndStayOneLine) {
    // Standard error closed: the message must not land in the trace.
    const std::string dir = fresh_dir("closed");
    std::string text = read_file(replays_dir() + "human_640x480.qvr");
    // One key code changes from 75 to 77 at frame 40, so the playback departs from the recording
    // and the game has a message to give. Both texts are 11 characters long.
    text.replace(text.find("key 40 0 75"), 11, "key 40 0 77");
    const std::string bad = dir + "bad.qvr";
    std::FILE* f = std::fopen(bad.c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
    // The 2>&- closes descriptor 2. A newly opened file gets the lowest free descriptor, so the
    // trace could become number 2 and receive what is meant for standard error.
    const std::string cmd = std::string(QV_BINARY) + " --headless --replay " + bad + " --trace " +
                            dir + "t.json >/dev/null 2>&-";
    EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), EXIT_OUT_OF_SYNC);
    // Trace lines are JSON objects and begin with a brace. A message that strayed into the file
    // would begin with something else.
    for (const std::string& line : lines_of(read_file(dir + "t.json")))
        ASSERT_EQ(line.front(), '{') << line;

    // Control characters of a key script, a path or a replay line come out as '?'.
    int status = 0;
    // The shell's printf turns \033 into a real escape byte, which would make a terminal act on
    // the [2J after it. The output must hold '?' in its place and keep the printable rest.
    std::string out = run_binary("--headless --keys \"$(printf '1:\\033[2J')\" 2>&1", status);
    EXPECT_EQ(status, EXIT_USAGE);
    EXPECT_EQ(out.find('\033'), std::string::npos) << out;
    EXPECT_NE(out.find("'?[2J'"), std::string::npos) << out;
    // Command substitution strips newlines at the end only, so the one inside the name reaches the
    // game. Printed as it is, it would split the message into two lines.
    out = run_binary("--headless --replay \"$(printf 'no\\nsuch')\" 2>&1", status);
    EXPECT_EQ(status, EXIT_USAGE);
    EXPECT_EQ(lines_of(out).size(), 1u) << out;
    // A folder given as a file says why it cannot be read.
    out = run_binary("--headless --replay " + dir + " 2>&1", status);
    EXPECT_EQ(status, EXIT_USAGE);
    EXPECT_NE(out.find("Is a directory"), std::string::npos) << out;
}

TEST(SafeOutput, StandardOutputIsOneMeaningOfDashForEveryOutput) {
    int status = 0;
    // Standard error is dropped and standard output is captured, so the text parsed below is the
    // recording as a pipe would receive it. Other output mixed into it would be parsed along with
    // it.
    const std::string out =
        run_binary("--headless --seed 2 --frames 61 --record - 2>/dev/null", status);
    EXPECT_EQ(status, 0);
    Replay r;
    std::string error;
    ASSERT_TRUE(parse_replay(out, r, error)) << error << "\n" << out;
    EXPECT_TRUE(r.has_end);
    // Frame 61 is one past a multiple of 60, so the last frame cannot be mistaken for the frame of
    // the last periodic check.
    EXPECT_EQ(r.last_frame, 61u);
    // The dash must not be taken as the name of a file in the current folder.
    EXPECT_FALSE(fs::exists("-"));
}

// Changes to a recording that a check only every 60th frame let through:
// the running hash sees every frame.
TEST(SafeOutput, AReplayThatDiffersInAnyFrameIsOutOfSync) {
    // Each case swaps the first occurrence of find for replace. An empty replace deletes the line.
    struct Case {
        const char* name;
        const char* file;
        const char* find;
        const char* replace;
    } cases[] = {
        {"autopilot switched on", "human_640x480.qvr", "autopilot 0\n", "autopilot 1\n"},
        {"one turn deleted", "human_640x480.qvr", "key 25 0 75\n", ""},
        {"one shot doubled", "autopilot_640x200.qvr", "key 502 32\n", "key 502 32\nkey 502 32\n"},
        {"the end's reason swapped", "autopilot_640x200.qvr", " frame_limit\n", " stopped\n"},
    };
    for (const Case& c : cases) {
        std::string text = read_file(replays_dir() + c.file);
        const size_t at = text.find(c.find);
        // If a stored recording no longer held the text, the case would alter nothing. This stops
        // with the case's name before replace is called with a position that does not exist.
        ASSERT_NE(at, std::string::npos) << c.name;
        text.replace(at, std::string(c.find).size(), c.replace);
        const std::string path = write_temp("altered.qvr", text);
        int status = 0;
        const std::string out = run_binary("--headless --replay " + path + " 2>&1", status);
        // The altered files are still well formed, so the refusal has to come from playing them,
        // with its own exit status and not the one for usage errors.
        EXPECT_EQ(status, EXIT_OUT_OF_SYNC) << c.name << ": " << out;
        EXPECT_EQ(out.rfind("quilvarendos: replay out of sync at frame ", 0), 0u) << out;
    }
    // A replay of the first format still plays, checked the old way, and says so.
    int status = 0;
    const std::string out =
        run_binary("--headless --replay " + replays_dir() + "human_640x480_v1.qvr", status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find(" replay=ok check=sampled\n"), std::string::npos) << out;
}

TEST(SafeOutput, AReplayOfAnyLengthIsReadAsAStream) {
    // More than 16 MiB of well-formed lines: read through, not refused for
    // its size (the playback then fails at the first check, whose numbers
    // are made up).
    const std::string path = temp_path("long.qvr");
    {
        std::FILE* f = std::fopen(path.c_str(), "w");
        std::fputs("quilvarendos-replay 2\ngame 1.0.0\nmode 640x480\nseed 1\nautopilot 1\nfps 60\n",
                   f);
        size_t bytes = 0;
        // Each pass writes a key for the frame before a check and then the check: "key 59 32" and
        // "check 60 ..." first, then 119 and 120. The frames keep rising, as in a real recording.
        for (uint64_t frame = 60; bytes < 17u * 1024u * 1024u; frame += 60) {
            char line[96];
            const int n = std::snprintf(
                line, sizeof line, "key %llu 32\ncheck %llu 00000000 0 1 3 00000000\n",
                static_cast<unsigned long long>(frame - 1), static_cast<unsigned long long>(frame));
            std::fputs(line, f);
            // Counts the bytes of the body, without the header. Stopping at 17 MiB leaves a clear
            // margin over the 16 MiB asserted below.
            bytes += static_cast<size_t>(n);
        }
        std::fclose(f);
    }
    ASSERT_GT(fs::file_size(path), 16u * 1024u * 1024u);
    int status = 0;
    const std::string out = run_binary("--headless --replay " + path + " 2>&1", status);
    // Out of sync, not a usage error: the file was accepted and played up to its first check.
    EXPECT_EQ(status, EXIT_OUT_OF_SYNC) << out;
    EXPECT_NE(out.find("out of sync at frame 60"), std::string::npos) << out;
    // The file is large, so it is not left in the temporary folder.
    std::remove(path.c_str());
}

// Runs the driver in this process instead of the binary, so the test can stop after each frame and
// look at its state.
TEST(SafeOutput, ARecordedKeyTheQueueRefusesNamesItsOwnFrame) {
    // Sixteen keys for frame 1 fill the queue; the game reads one, so the
    // second of frame 2's is refused.
    std::string text = "quilvarendos-replay 2\ngame 1.0.0\nmode 640x480\nseed 1\nautopilot "
                       "0\nfps 60\n";
    for (int frame = 1; frame <= 2; ++frame)
        for (int i = 0; i < 16; ++i)
            text += "key " + std::to_string(frame) + " 65\n";
    auto playback = std::make_shared<ReplayPlayback>();
    // The same text is supplied through two separate sources: one lent for the call, the other
    // handed over with its ownership.
    StringLineSource first(text);
    std::string error;
    ASSERT_TRUE(prepare_replay(first, std::make_unique<StringLineSource>(text), *playback, error))
        << error;
    Driver d;
    RunSetup setup;
    setup.mode = playback->header.mode;
    setup.replay = playback;
    ASSERT_EQ(driver_start(d, setup, DisplayFacts{}), "");
    driver_step(d);
    // The full queue of frame 1 is still within bounds, so the run must go on.
    EXPECT_FALSE(driver_done(d));
    // By the game's one read 15 keys are left. The first key of frame 2 makes 16 again and the
    // next finds no room. The error must name frame 2, where that key was recorded, and not an
    // earlier frame.
    driver_step(d);
    EXPECT_EQ(d.end, RunEnd::replay_out_of_sync);
    EXPECT_EQ(d.out_of_sync.rfind("replay out of sync at frame 2: ", 0), 0u) << d.out_of_sync;
}

TEST(SafeOutput, ASignalFinishesTheFilesWithTheirEndLines) {
    const std::string dir = fresh_dir("signal");
    // The frame limit is far too high to be reached, so the signal is what ends the run. The game
    // goes to the background with its output in a file, which leaves its process number as the one
    // thing in the pipe, and pclose need not wait for the game.
    const std::string cmd = std::string(QV_BINARY) + " S --headless --seed 4 --frames 100000000" +
                            " --trace " + dir + "t.json --record " + dir + "r.qvr" + " >" + dir +
                            "out.txt 2>&1 & echo $!";
    std::FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    int pid = 0;
    ASSERT_EQ(std::fscanf(p, "%d", &pid), 1);
    pclose(p);
    // Wait for the recording to pass its second check line, then stop it.
    const auto recording = [&]() -> std::string {
        // While the game runs, the recording has a name that starts with r.qvr- and ends in .part,
        // so it is looked up by that and not by its final name. An empty result means it is not
        // there yet.
        for (const std::string& part : part_files(dir))
            if (part.find("r.qvr-") != std::string::npos) return read_file(part);
        return {};
    };
    while (recording().find("\ncheck 120 ") == std::string::npos) {
        // Signal 0 sends nothing and only asks whether the process exists. Without this check a
        // game that died early would leave the loop waiting forever.
        ASSERT_EQ(kill(pid, 0), 0) << "the game ended by itself";
        usleep(1000);
    }
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    // The shell that started the game has exited, so the game is not a child of this test and
    // cannot be waited for with waitpid. Polling until the process is gone ensures that the files
    // are in their final state.
    while (kill(pid, 0) == 0)
        usleep(1000);
    const std::vector<std::string> trace = lines_of(read_file(dir + "t.json"));
    ASSERT_GT(trace.size(), 120u);
    EXPECT_NE(trace.back().find("\"end\": \"stopped\""), std::string::npos) << trace.back();
    int status = 0;
    // The recording cut short by the signal must be complete enough to play back without a
    // difference.
    const std::string out = run_binary("--headless --replay " + dir + "r.qvr", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find(" replay=ok"), std::string::npos) << out;
    EXPECT_TRUE(part_files(dir).empty());
}

} // namespace
} // namespace qv
