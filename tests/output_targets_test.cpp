// Every output option follows one set of rules for where it writes: a device
// or a pipe is written directly (and stays what it is), "-" is standard
// output, and a folder or a place that cannot hold a file is refused before
// the game starts, with status 2 and nothing left behind. Run through the
// real binary, for each output option in turn.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/run_end.h"
#include "test_support.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::temp_path;

struct OutputOption {
    const char* option;
    std::string magic; // how its data starts
};

const OutputOption OUTPUTS[] = {
    {"--trace", "{\"trace\": 1,"},
    {"--record", "quilvarendos-replay 2\n"},
    {"--screenshot", "\x89PNG"},
    {"--clip", "GIF89a"},
};

enum class Target { device, fifo, standard_output, folder, missing_folder };

struct TargetCase {
    const char* name;
    Target target;
};

const TargetCase TARGETS[] = {
    {"device", Target::device},
    {"FIFO", Target::fifo},
    {"-", Target::standard_output},
    {"folder", Target::folder},
    {"missing folder", Target::missing_folder},
};

// Files in `dir` other than the ones named.
std::vector<std::string> others(const std::string& dir, const std::vector<std::string>& known) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end()) out.push_back(name);
    }
    return out;
}

TEST(OutputTargets, EveryOutputOptionWritesEveryKindOfTargetTheSameWay) {
    for (const OutputOption& o : OUTPUTS) {
        for (const TargetCase& t : TARGETS) {
            const std::string what = std::string(o.option) + " to a " + t.name;
            const std::string dir = temp_path("targets");
            fs::remove_all(dir);
            fs::create_directories(dir + "/folder");
            // The game runs in the folder, so a file named "-" would land there.
            std::string target, shell;
            const std::string qv = std::string(QV_BINARY) + " --headless --seed 5 --frames 40 ";
            switch (t.target) {
            case Target::device:
                // As root a faulty build could replace the system's /dev/null:
                // a null device of the test's own then takes the harm.
                target = geteuid() == 0 ? dir + "/null" : "/dev/null";
                if (geteuid() == 0) {
                    ASSERT_EQ(mknod(target.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
                }
                shell = qv + o.option + " " + target + " >summary 2>&1";
                break;
            case Target::fifo:
                target = dir + "/fifo";
                ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
                // When the game is done the reader is let go, however the game
                // treated the FIFO: an empty writer ends its wait for one.
                shell = "cat fifo >got & c=$!; " + qv + o.option +
                        " fifo >summary 2>&1; rc=$?; "
                        "if [ -p fifo ]; then exec 3<>fifo; exec 3>&-; wait $c; "
                        "else kill $c; fi; exit $rc";
                break;
            case Target::standard_output:
                target = "-";
                shell = qv + o.option + " - >got 2>summary";
                break;
            case Target::folder:
                target = dir + "/folder";
                shell = qv + o.option + " folder >summary 2>&1";
                break;
            case Target::missing_folder:
                target = dir + "/missing/out";
                shell = qv + o.option + " missing/out >summary 2>&1";
                break;
            }
            const int rc = std::system(("cd " + dir + " && { " + shell + "; }").c_str());
            const int status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
            const std::string summary = read_file(dir + "/summary");
            struct stat st {};
            switch (t.target) {
            case Target::device:
                EXPECT_EQ(status, EXIT_OK) << what << ": " << summary;
                ASSERT_EQ(stat(target.c_str(), &st), 0);
                EXPECT_TRUE(S_ISCHR(st.st_mode)) << what << ": the device was replaced";
                EXPECT_EQ(others(dir, {"folder", "summary", "null"}), std::vector<std::string>{})
                    << what;
                break;
            case Target::fifo:
                EXPECT_EQ(status, EXIT_OK) << what << ": " << summary;
                ASSERT_EQ(stat(target.c_str(), &st), 0);
                EXPECT_TRUE(S_ISFIFO(st.st_mode)) << what << ": the FIFO was replaced";
                EXPECT_EQ(read_file(dir + "/got").rfind(o.magic, 0), 0u) << what;
                EXPECT_EQ(others(dir, {"folder", "summary", "fifo", "got"}),
                          std::vector<std::string>{})
                    << what;
                break;
            case Target::standard_output:
                EXPECT_EQ(status, EXIT_OK) << what << ": " << summary;
                EXPECT_EQ(read_file(dir + "/got").rfind(o.magic, 0), 0u) << what;
                // The summary goes to standard error, out of the data's way.
                EXPECT_NE(summary.find(" frames=40 "), std::string::npos)
                    << what << ": " << summary;
                EXPECT_EQ(others(dir, {"folder", "summary", "got"}), std::vector<std::string>{})
                    << what;
                break;
            case Target::folder:
            case Target::missing_folder:
                // Refused before the game starts: no summary line, nothing written.
                EXPECT_EQ(status, EXIT_USAGE) << what << ": " << summary;
                EXPECT_EQ(summary.find("frames="), std::string::npos) << what << ": " << summary;
                EXPECT_NE(summary.find(t.target == Target::folder
                                           ? ": Is a directory\n"
                                           : ": No such file or directory\n"),
                          std::string::npos)
                    << what << ": " << summary;
                EXPECT_TRUE(fs::is_empty(dir + "/folder")) << what;
                EXPECT_EQ(others(dir, {"folder", "summary"}), std::vector<std::string>{}) << what;
                break;
            }
        }
    }
}

TEST(OutputTargets, ARefusedRunWritesNothingBesideAnyOutput) {
    // The clip's folder is missing: the other outputs, opened first, leave
    // no trace of themselves.
    const std::string dir = temp_path("refused");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string cmd = "cd " + dir + " && " + QV_BINARY +
                            " --headless --frames 40 --trace t.json --record r.qvr --screenshot "
                            "s.png --clip missing/c.gif >out 2>&1";
    const int rc = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(rc), EXIT_USAGE) << read_file(dir + "/out");
    EXPECT_EQ(others(dir, {"out"}), std::vector<std::string>{});
}

} // namespace
} // namespace qv
