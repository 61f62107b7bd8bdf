// The kept games as an adversary and a player would use them: a kept game
// named by number is still protected from being overwritten, games ending at
// once are all kept, names with control bytes and unreadable folders and
// huge files are handled, what counts is honest (the speed is part of the
// claim, one game counts once, nothing for nothing, real dates), and proofs
// are remembered by content.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "driver/keyscript.h"
#include "platform/native/best_proofs.h"
#include "platform/native/best_store.h"
#include "platform/native/files.h"
#include "platform/native/run.h"
#include "test_support.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::day_at;
using test::read_file;
using test::replays_dir;
using test::run_binary;
using test::temp_path;

std::string fresh_dir(const std::string& name) {
    const std::string dir = temp_path(name);
    fs::remove_all(dir);
    return dir;
}

void write_file(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// A game of 640x200 without a key: no points.
std::string idle_game(uint32_t seed, int frames) {
    const std::string path = temp_path("idle_game.qvr");
    int status = 0;
    run_binary("--headless --mode 640x200 --seed " + std::to_string(seed) + " --frames " +
                   std::to_string(frames) + " --record " + path,
               status);
    EXPECT_EQ(status, 0);
    return read_file(path);
}

// A recorded autopilot game of 640x200, cut off by its frame limit.
std::string autopilot_game(uint32_t seed, int frames = 700, int fps = 12) {
    const std::string path = temp_path("kept_game.qvr");
    int status = 0;
    run_binary("S --headless --mode 640x200 --seed " + std::to_string(seed) + " --frames " +
                   std::to_string(frames) + " --fps " + std::to_string(fps) + " --record " + path,
               status);
    EXPECT_EQ(status, 0);
    return read_file(path);
}

std::string keep(const std::string& dir, const std::string& game, int second) {
    std::string kept, error;
    EXPECT_TRUE(keep_if_best(dir, game, day_at(second), kept, error)) << error;
    return kept;
}

std::vector<StoredGame> list_of(const std::string& dir) {
    std::vector<StoredGame> games;
    std::string error;
    EXPECT_TRUE(read_best_games(dir, games, error)) << error;
    return games;
}

// The binary with its best games in `data` (XDG_DATA_HOME).
std::string with_data(const std::string& data) {
    return "env XDG_DATA_HOME=" + data + " " + QV_BINARY;
}

int shell(const std::string& cmd) {
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Runs work(i) in `count` child processes released at once: they wait on one
// pipe and start when it closes. Each exits 0 when its work returns true;
// `statuses` gets their statuses as waitpid gives them.
template <typename Work>
void released_at_once(int count, Work work, std::vector<int>& statuses) {
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(gate[1]);
            char c;
            while (read(gate[0], &c, 1) > 0) {
            }
            _exit(work(i) ? 0 : 1);
        }
        children.push_back(child);
    }
    close(gate[0]);
    close(gate[1]);
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        statuses.push_back(status);
    }
}

// ---- protected files ------------------------------------------------------

TEST(KeptGames, AKeptGameNamedByNumberOrNameIsNoOutput) {
    const std::string data = fresh_dir("kept_same");
    const std::string dir = data + "/quilvarendos/best";
    const std::string name = keep(dir, read_file(replays_dir() + "won_640x480.qvr"), 0);
    ASSERT_FALSE(name.empty());
    const std::string file = dir + "/" + name;
    const std::string text = read_file(file);
    for (const std::string& which : {std::string("1"), name})
        for (const char* output : {"--trace", "--screenshot", "--clip"}) {
            const std::string args = std::string(" --headless --replay ") + which + " " + output +
                                     " " + file + " >" + data + "/out 2>&1";
            EXPECT_EQ(shell(with_data(data) + args), EXIT_USAGE) << args;
            EXPECT_NE(read_file(data + "/out").find("name the same file"), std::string::npos)
                << args << ": " << read_file(data + "/out");
            EXPECT_EQ(read_file(file), text) << args;
        }
    // A number past the list says there is no such kept game.
    EXPECT_EQ(shell(with_data(data) + " --headless --replay 99 >" + data + "/out 2>&1"),
              EXIT_USAGE);
    EXPECT_EQ(read_file(data + "/out"),
              "quilvarendos: there is no kept game 99: one game is kept (see --scores)\n");
}

// ---- games ending at once ---------------------------------------------------

TEST(KeptGames, GamesEndingAtOnceAreAllKept) {
    const std::string dir = fresh_dir("kept_at_once");
    constexpr int GAMES = 8;
    std::vector<std::string> games;
    for (uint32_t seed = 1; seed <= GAMES; ++seed)
        games.push_back(autopilot_game(seed, 400));
    for (int round = 0; round < 3; ++round) {
        fs::remove_all(dir);
        // The children end their games at once, all in the same second.
        std::vector<int> statuses;
        ASSERT_NO_FATAL_FAILURE(released_at_once(
            GAMES,
            [&](int i) {
                std::string kept, error;
                const bool ok =
                    keep_if_best(dir, games[static_cast<size_t>(i)], day_at(0), kept, error);
                return ok && !kept.empty();
            },
            statuses));
        for (const int status : statuses)
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        const std::vector<StoredGame> list = list_of(dir);
        EXPECT_EQ(list.size(), static_cast<size_t>(GAMES)) << "round " << round;
        for (const StoredGame& g : list)
            EXPECT_TRUE(g.counts()) << g.name << ": " << g.proof.problem;
    }
}

TEST(KeptGames, AFreeNameIsTakenByOneProcessOnly) {
    // The name claim itself, as hard as it can be pressed: processes
    // released at once each write files under the same names in turn.
    const std::string dir = fresh_dir("kept_claim");
    fs::create_directories(dir);
    constexpr int PROCESSES = 12, FILES = 20;
    std::vector<int> statuses;
    ASSERT_NO_FATAL_FAILURE(released_at_once(
        PROCESSES,
        [&](int p) {
            for (int f = 0; f < FILES; ++f) {
                std::string name, error;
                const std::string text = std::to_string(p) + " " + std::to_string(f) + "\n";
                if (!write_new_file(
                        dir, [](int attempt) { return "game-" + std::to_string(attempt); }, text,
                        name, error))
                    return false;
            }
            return true;
        },
        statuses));
    for (const int status : statuses)
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Every file written is there, under a name of its own.
    std::set<std::string> texts;
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        ++files;
        EXPECT_EQ(e.path().filename().string().rfind("game-", 0), 0u) << e.path();
        texts.insert(read_file(e.path().string()));
    }
    EXPECT_EQ(files, static_cast<size_t>(PROCESSES * FILES));
    EXPECT_EQ(texts.size(), static_cast<size_t>(PROCESSES * FILES));
}

// ---- what reaches the terminal, and unreadable places -------------------------

TEST(KeptGames, HostileNamesReachTheTerminalAsQuestionMarks) {
    const std::string data = fresh_dir("kept_hostile");
    const std::string dir = data + "/quilvarendos/best";
    const std::string game = autopilot_game(3);
    const std::string name = keep(dir, game, 0);
    ASSERT_FALSE(name.empty());
    const std::string hostile[] = {"\x1b]0;owned\x07.qvr", "a\x1b[2Jb.qvr",
                                   "20261224-100000-640x200-12fps-autopilot-5\x1b[31m.qvr"};
    for (const std::string& h : hostile)
        write_file(dir + "/" + h, game);
    const std::string out = data + "/out";
    EXPECT_EQ(shell(with_data(data) + " --scores >" + out), 0);
    const std::string list = read_file(out);
    for (const char c : list)
        EXPECT_TRUE(c == '\n' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F))
            << ::testing::PrintToString(list);
    EXPECT_NE(list.find("?]0;owned?.qvr: not verified: not a name this game gives its entries"),
              std::string::npos)
        << list;
}

TEST(KeptGames, AFolderThatCannotBeReadIsAnErrorNotAnEmptyList) {
    const std::string data = fresh_dir("kept_unreadable");
    fs::create_directories(data + "/quilvarendos");
    // Not a folder.
    write_file(data + "/quilvarendos/best", "not a folder");
    const std::string out = data + "/out";
    EXPECT_EQ(shell(with_data(data) + " --scores >" + out + " 2>&1"), EXIT_FAILED);
    EXPECT_EQ(read_file(out), "quilvarendos: cannot read the best games' folder " + data +
                                  "/quilvarendos/best: Not a directory\n");
    // Not readable by the player (as root: a player without the right).
    fs::remove(data + "/quilvarendos/best");
    fs::create_directories(data + "/quilvarendos/best");
    chmod((data + "/quilvarendos/best").c_str(), geteuid() == 0 ? 0700 : 0);
    const std::string as_player =
        geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    fs::permissions(data, fs::perms::all, fs::perm_options::add);
    fs::permissions(data + "/quilvarendos", fs::perms::all, fs::perm_options::add);
    fs::permissions(::testing::TempDir(), fs::perms::others_exec, fs::perm_options::add);
    EXPECT_EQ(shell(as_player + with_data(data) + " --scores >" + out + " 2>&1"), EXIT_FAILED);
    EXPECT_EQ(read_file(out), "quilvarendos: cannot read the best games' folder " + data +
                                  "/quilvarendos/best: Permission denied\n");
    chmod((data + "/quilvarendos/best").c_str(), 0700);
    // No folder at all: nothing kept yet, and that is no error.
    fs::remove_all(data + "/quilvarendos");
    EXPECT_EQ(shell(with_data(data) + " --scores >" + out + " 2>&1"), 0);
    EXPECT_EQ(read_file(out), "No games kept yet.\n");
}

TEST(KeptGames, HugeFilesAreReadAsAStreamWithABound) {
    const std::string dir = fresh_dir("kept_huge");
    const std::string name = keep(dir, autopilot_game(3), 0);
    ASSERT_FALSE(name.empty());
    // Sparse files of a game's name: ten past the bound, one under it.
    const auto sparse = [&](const std::string& n, off_t bytes) {
        const int fd = ::open((dir + "/" + n).c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, bytes), 0);
        close(fd);
    };
    for (int i = 0; i < 10; ++i)
        sparse("20261224-1100" + std::to_string(10 + i) + "-640x200-12fps-autopilot-9.qvr",
               63 * 1024 * 1024);
    sparse("20261224-120000-640x200-12fps-autopilot-9.qvr", MAX_KEPT_FILE_BYTES - 1);
    // The list is read in a child, whose peak memory it measures.
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        std::vector<StoredGame> games;
        std::string error;
        const bool ok = read_best_games(dir, games, error);
        getrusage(RUSAGE_SELF, &after);
        const long grown_kb = after.ru_maxrss - before.ru_maxrss;
        int counting = 0;
        for (const StoredGame& g : games)
            counting += g.counts();
        const std::string line = std::to_string(ok) + " " + std::to_string(games.size()) + " " +
                                 std::to_string(counting) + " " + std::to_string(grown_kb) + "\n";
        (void)!write(report[1], line.data(), line.size());
        _exit(0);
    }
    close(report[1]);
    char buf[128] = {};
    const ssize_t n = read(report[0], buf, sizeof buf - 1);
    close(report[0]);
    waitpid(child, nullptr, 0);
    ASSERT_GT(n, 0);
    int ok = 0, games = 0, counting = 0;
    long grown_kb = 0;
    ASSERT_EQ(std::sscanf(buf, "%d %d %d %ld", &ok, &games, &counting, &grown_kb), 4) << buf;
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(games, 12);
    EXPECT_EQ(counting, 1);
    EXPECT_LT(grown_kb, 48 * 1024) << "reading the list took " << grown_kb << " KB";
    for (const StoredGame& g : list_of(dir))
        if (g.name.find("-1100") != std::string::npos) {
            EXPECT_EQ(g.proof.problem, "cannot read it: larger than 16 MB: no game's replay is")
                << g.name;
        }
}

// ---- what counts ----------------------------------------------------------------

TEST(KeptGames, TheSpeedIsPartOfTheClaimAndTheLists) {
    const std::string dir = fresh_dir("kept_speed");
    // A slow game and a normal one: each heads its own list, however they score.
    const std::string slow = keep(dir, autopilot_game(3, 700, 8), 0);
    const std::string normal = keep(dir, autopilot_game(4, 300, 12), 1);
    ASSERT_NE(slow.find("-640x200-8fps-autopilot-"), std::string::npos) << slow;
    ASSERT_NE(normal.find("-640x200-12fps-autopilot-"), std::string::npos) << normal;
    const std::string list = format_best_games(list_of(dir));
    EXPECT_NE(list.find("640x200 at 8 fps (slow), the autopilot's games:\n  1. "),
              std::string::npos)
        << list;
    EXPECT_NE(list.find("640x200 at 12 fps (normal), the autopilot's games:\n  2. "),
              std::string::npos)
        << list;
    // A name that claims another speed than its replay's is found out.
    std::string faster = slow;
    faster.replace(faster.find("-8fps-"), 6, "-12fps-");
    fs::rename(dir + "/" + slow, dir + "/" + faster);
    const std::vector<StoredGame> games = list_of(dir);
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[1].name, faster);
    EXPECT_FALSE(games[1].counts());
    EXPECT_NE(games[1].proof.problem.find("the entry says 640x200 12 fps autopilot"),
              std::string::npos)
        << games[1].proof.problem;
    // An entry kept before names had the speed still counts, in its replay's list.
    std::string old_name = normal;
    old_name.erase(old_name.find("12fps-"), 6);
    fs::rename(dir + "/" + normal, dir + "/" + old_name);
    for (const StoredGame& g : list_of(dir))
        if (g.name == old_name) {
            EXPECT_TRUE(g.counts()) << g.proof.problem;
        }
}

TEST(KeptGames, OneGameCountsOnceNothingForNothingAndRealDatesOnly) {
    const std::string dir = fresh_dir("kept_honest");
    const std::string game = autopilot_game(5);
    const std::string name = keep(dir, game, 0);
    ASSERT_FALSE(name.empty());
    // The same game offered again is not kept again.
    EXPECT_EQ(keep(dir, game, 5), "");
    // A copy under another name, a 0-point game and a date that is none.
    const std::string copy = "20261224-110000" + name.substr(15);
    fs::copy_file(dir + "/" + name, dir + "/" + copy);
    const std::string nothing = idle_game(6, 100);
    const ProvenGame zero = prove_game(nothing);
    ASSERT_TRUE(zero.verified) << zero.problem;
    ASSERT_EQ(zero.score, 0);
    EXPECT_EQ(keep(dir, nothing, 6), ""); // not kept
    write_file(dir + "/20261224-120000-640x200-12fps-player-0.qvr", nothing);
    write_file(dir + "/abcdefgh-ijklmn" + name.substr(15), game);
    write_file(dir + "/20261324-100000" + name.substr(15), game); // month 13
    const std::vector<StoredGame> games = list_of(dir);
    ASSERT_EQ(games.size(), 5u);
    EXPECT_EQ(games[0].name, name);
    EXPECT_TRUE(games[0].counts());
    const std::string list = format_best_games(games);
    EXPECT_NE(list.find(copy + ": the same game as " + name + "\n"), std::string::npos) << list;
    EXPECT_NE(list.find("-player-0.qvr: scored no points\n"), std::string::npos) << list;
    EXPECT_NE(list.find("abcdefgh-ijklmn" + name.substr(15) +
                        ": not verified: not a name this game gives its entries\n"),
              std::string::npos)
        << list;
    EXPECT_NE(list.find("20261324-100000" + name.substr(15) +
                        ": not verified: not a name this game gives its entries\n"),
              std::string::npos)
        << list;
    // The date is the name's, in its order.
    EXPECT_NE(list.find("  level 3  2026-12-24 10:00  " + name + "\n"), std::string::npos) << list;
}

TEST(KeptGames, AGameIsComparedWithItsOwnListOnly) {
    const std::string dir = fresh_dir("kept_own_list");
    for (int seed = 1; seed <= BEST_GAMES_KEPT; ++seed)
        ASSERT_FALSE(keep(dir, autopilot_game(static_cast<uint32_t>(seed)), seed).empty());
    // Worse than every one of those, but the first of its speed: kept, and
    // nothing pushed out of the other list.
    const std::string slow = autopilot_game(1, 150, 8);
    ASSERT_GT(prove_game(slow).score, 0);
    EXPECT_FALSE(keep(dir, slow, 30).empty());
    // The same of another mode of the same width.
    const std::string path = temp_path("kept_480.qvr");
    int status = 0;
    run_binary("S --headless --mode 640x480 --seed 1 --frames 200 --fps 12 --record " + path,
               status);
    const std::string other_mode = read_file(path);
    ASSERT_GT(prove_game(other_mode).score, 0);
    ASSERT_LT(prove_game(other_mode).score, list_of(dir).back().proof.score);
    EXPECT_FALSE(keep(dir, other_mode, 31).empty());
    const std::vector<StoredGame> games = list_of(dir);
    EXPECT_EQ(games.size(), static_cast<size_t>(BEST_GAMES_KEPT) + 2);
    for (const StoredGame& g : games)
        EXPECT_TRUE(g.counts()) << g.name;
}

TEST(KeptGames, AGameThatCannotBeWrittenIsReportedNamingTheFolder) {
    const std::string dir = fresh_dir("kept_unwritable");
    const std::string game = autopilot_game(3);
    // The folder's place is taken by a file.
    fs::create_directories(fs::path(dir).parent_path());
    write_file(dir, "a file");
    std::string kept, error;
    EXPECT_FALSE(keep_if_best(dir, game, day_at(0), kept, error));
    EXPECT_EQ(error, "cannot read the best games' folder " + dir + ": Not a directory");
    fs::remove(dir);
    // The disk takes no more than a few bytes: the game is not kept, and says so.
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{100, 100};
        setrlimit(RLIMIT_FSIZE, &small);
        std::string k, e;
        const bool ok = keep_if_best(dir, game, day_at(0), k, e);
        const std::string line = (ok ? "kept " : "failed ") + k + "|" + e;
        (void)!write(report[1], line.data(), line.size());
        _exit(0);
    }
    close(report[1]);
    std::string got;
    char buf[512];
    for (ssize_t n; (n = read(report[0], buf, sizeof buf)) > 0;)
        got.append(buf, static_cast<size_t>(n));
    close(report[0]);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(got, "failed |cannot write in " + dir + ": File too large");
    EXPECT_TRUE(list_of(dir).empty());
    for (const auto& e : fs::directory_iterator(dir))
        ADD_FAILURE() << "left behind: " << e.path();
}

// ---- proofs remembered ------------------------------------------------------------

TEST(KeptGames, ProofsAreRememberedByContentAndAnEditedFileIsProvedAgain) {
    const std::string dir = fresh_dir("kept_cache");
    const std::string game = autopilot_game(3);
    const std::string name = keep(dir, game, 0);
    ASSERT_FALSE(name.empty());
    const int32_t score = prove_game(game).score;
    const std::string cache = read_file(dir + "/.proofs");
    const std::string hash = hash_text(game);
    ASSERT_NE(cache.find(hash + " 640x200 12 autopilot 0 " + std::to_string(score) + " "),
              std::string::npos)
        << cache;
    // A remembered proof is used as it stands: the file is not played again
    // (here the cache was made to say one point more, and the name agrees).
    std::string forged = cache;
    forged.replace(forged.find(" " + std::to_string(score) + " "), std::to_string(score).size() + 2,
                   " " + std::to_string(score + 1) + " ");
    write_file(dir + "/.proofs", forged);
    std::string renamed = name;
    renamed.replace(renamed.rfind('-') + 1, std::string::npos, std::to_string(score + 1) + ".qvr");
    fs::rename(dir + "/" + name, dir + "/" + renamed);
    std::vector<StoredGame> games = list_of(dir);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_TRUE(games[0].counts()) << games[0].proof.problem;
    EXPECT_EQ(games[0].proof.score, score + 1);
    // An edited file has another hash: proved again, and found out.
    std::string edited = game;
    edited.insert(edited.find("\ncheck 60 ") + 1, "key 60 32\n");
    write_file(dir + "/" + renamed, edited);
    games = list_of(dir);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_FALSE(games[0].counts());
    EXPECT_NE(games[0].proof.problem.find("replay out of sync"), std::string::npos)
        << games[0].proof.problem;
    // Only the files there are remembered.
    EXPECT_EQ(read_file(dir + "/.proofs").find(hash), std::string::npos);
}

// ---- which runs are kept, and the next game's outputs ----------------------------

TEST(KeptGames, AGameEndedByEscapeOrGameOverIsKeptAndACutOffOneIsNot) {
    const std::string data = fresh_dir("kept_ends");
    ASSERT_EQ(setenv("XDG_DATA_HOME", data.c_str(), 1), 0);
    const std::string dir = data + "/quilvarendos/best";
    // Played as the fixtures were: the same mode, seed and keys.
    struct Case {
        const char* name;
        Mode mode;
        uint32_t seed;
        const char* keys;
        uint64_t frames;   // a frame limit before the game's end, or 0
        bool pace_changed; // the window's speed key was pressed during it
        bool kept;
    } cases[] = {
        {"ended by Escape", {720, 348}, 5, "human_720x348.keys", 0, false, true},
        {"ended by itself", {640, 350}, 3, "lost_640x350.keys", 0, false, true},
        {"cut off by the frame limit", {720, 348}, 5, "human_720x348.keys", 1500, false, false},
        {"played partly at another speed", {720, 348}, 5, "human_720x348.keys", 0, true, false},
    };
    for (const Case& c : cases) {
        fs::remove_all(data);
        Options o;
        o.mode = c.mode;
        o.mode_given = true;
        o.seed = c.seed;
        o.fps = 60;
        o.keys_file = replays_dir() + c.keys;
        if (c.frames > 0) o.frames = c.frames;
        NativeRun r;
        r.keep_best = true;
        r.pace_changed = c.pace_changed;
        Outcome out;
        ASSERT_TRUE(prepare_run(r, o, out)) << c.name;
        ASSERT_TRUE(start_run(r, DisplayFacts{}, out)) << c.name;
        while (!driver_done(r.driver))
            driver_step(r.driver);
        finish_run(r, out);
        EXPECT_TRUE(out.errors.empty()) << c.name << ": " << out.errors.front();
        const ProvenGame p = prove_game(r.best_text.text());
        EXPECT_EQ(list_of(dir).size(), c.kept ? 1u : 0u)
            << c.name << ": " << out.summary << " " << p.problem << " " << p.score;
    }
    // A game that cannot be kept says so, naming the folder.
    fs::remove_all(data);
    fs::create_directories(data);
    write_file(data + "/quilvarendos", "a file where the folder would be");
    Options o;
    o.mode = {640, 350};
    o.mode_given = true;
    o.seed = 3;
    o.fps = 60;
    o.keys_file = replays_dir() + "lost_640x350.keys";
    NativeRun r;
    r.keep_best = true;
    Outcome out;
    ASSERT_TRUE(prepare_run(r, o, out));
    ASSERT_TRUE(start_run(r, DisplayFacts{}, out));
    while (!driver_done(r.driver))
        driver_step(r.driver);
    finish_run(r, out);
    EXPECT_EQ(out.exit_code, EXIT_FAILED);
    ASSERT_EQ(out.errors.size(), 1u);
    EXPECT_EQ(out.errors[0], "cannot keep the game among the best: cannot read the best games' "
                             "folder " +
                                 dir + ": Not a directory");
    unsetenv("XDG_DATA_HOME");
}

TEST(KeptGames, TheNextGameInOneProgramWritesNoneOfTheFirstGamesOutputs) {
    Options o;
    o.trace_path = "t.json";
    o.record_path = "r.qvr";
    o.screenshot_path = "s.png";
    o.clip_path = "c.gif";
    o.clip_size = "800x600";
    o.seed = 7;
    const Options next = options_for_another_game(o, o.fps);
    EXPECT_FALSE(next.trace_path);
    EXPECT_FALSE(next.record_path);
    EXPECT_FALSE(next.screenshot_path);
    EXPECT_FALSE(next.clip_path);
    EXPECT_FALSE(next.clip_size);
    EXPECT_EQ(next.seed, 7u); // the same game otherwise
}

// The speed key pressed between games: the next game is played at the new
// pace, and its recording and its kept entry say so, not the command line's.
TEST(KeptGames, TheNextGameIsRecordedAndKeptAtThePaceItIsPlayedAt) {
    const std::string data = fresh_dir("kept_next_pace");
    ASSERT_EQ(setenv("XDG_DATA_HOME", data.c_str(), 1), 0);
    const std::string dir = data + "/quilvarendos/best";
    Options o;
    o.mode = {640, 350};
    o.mode_given = true;
    o.seed = 3;
    o.fps = 60; // the command line's
    o.keys_file = replays_dir() + "lost_640x350.keys";
    NativeRun r;
    r.keep_best = true;
    Outcome out;
    ASSERT_TRUE(prepare_run(r, options_for_another_game(o, 8), out));
    ASSERT_TRUE(start_run(r, DisplayFacts{}, out));
    while (!driver_done(r.driver))
        driver_step(r.driver);
    finish_run(r, out);
    EXPECT_TRUE(out.errors.empty()) << out.errors.front();
    EXPECT_EQ(prove_game(r.best_text.text()).fps, 8);
    const std::vector<StoredGame> list = list_of(dir);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].counts()) << list[0].proof.problem;
    EXPECT_EQ(list[0].proof.fps, 8);
    EXPECT_NE(list[0].name.find("-640x350-8fps-player-"), std::string::npos) << list[0].name;
    // A replay watched again keeps its own pace.
    const std::string replay = temp_path("next_pace.qvr");
    write_file(replay, r.best_text.text());
    Options watch;
    watch.replay_path = replay;
    NativeRun again;
    ASSERT_TRUE(prepare_run(again, options_for_another_game(watch, 20), out));
    EXPECT_EQ(again.setup.fps, 8);
    unsetenv("XDG_DATA_HOME");
}

} // namespace
} // namespace qv
