// The best games kept with their replays: each entry proves itself by being
// played again, a tampered one never counts, BEST_GAMES_KEPT count per list, and
// a game killed while keeping a game leaves the list whole.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/native/best_store.h"
#include "test_support.h"

namespace qv {
namespace {

using test::day_at;
using test::read_file;
using test::replays_dir;
using test::run_binary;
using test::temp_path;

namespace fs = std::filesystem;

// Removes what an earlier run left under this name, so a test starts with an empty list. The
// directory is not created here; the tests hand the bare path to keep_if_best.
std::string fresh_dir(const std::string& name) {
    const std::string dir = temp_path(name);
    fs::remove_all(dir);
    return dir;
}

// A recorded autopilot game of 640x200, cut off by its frame limit.
std::string autopilot_game(uint32_t seed, int frames = 700) {
    // The file name carries the seed but not the frame count, so a second call with the same seed
    // records over the first. That does no harm, because the text is read back into a string
    // before the function returns.
    const std::string path = temp_path("game_" + std::to_string(seed) + ".qvr");
    int status = 0;
    run_binary("S --headless --mode 640x200 --seed " + std::to_string(seed) + " --frames " +
                   std::to_string(frames) + " --record " + path,
               status);
    EXPECT_EQ(status, 0);
    return read_file(path);
}

// The list, read as --scores reads it.
std::vector<StoredGame> list_of(const std::string& dir) {
    std::vector<StoredGame> games;
    std::string error;
    EXPECT_TRUE(read_best_games(dir, games, error)) << error;
    return games;
}

// The error text is dropped: callers compare the returned path, and an empty one means that no
// such game is in the list.
std::string find_game(const std::string& dir, const std::string& which) {
    std::string error;
    return find_best_game(dir, which, error);
}

TEST(BestGames, AReplayProvesItsScoreAndWhoPlayedIt) {
    // The fixture is an autopilot game that the player takes over with a key.
    const ProvenGame taken = prove_game(read_file(replays_dir() + "autopilot_640x200.qvr"));
    ASSERT_TRUE(taken.verified) << taken.problem;
    EXPECT_EQ(taken.kind, GameKind::player);
    EXPECT_GT(taken.takeover_frame, 0u);
    EXPECT_EQ(taken.final_score, 981);
    EXPECT_LT(taken.score, taken.final_score); // the autopilot's points before do not count
    EXPECT_EQ(taken.frames, 900u);

    // Nobody presses a key in this recording, so the takeover frame stays 0 and the whole final
    // score belongs to the autopilot.
    const ProvenGame own = prove_game(autopilot_game(3));
    ASSERT_TRUE(own.verified) << own.problem;
    EXPECT_EQ(own.kind, GameKind::autopilot);
    EXPECT_EQ(own.takeover_frame, 0u);
    EXPECT_EQ(own.score, own.final_score);

    std::string cut = autopilot_game(3);
    // The + 1 keeps the newline that closes the line before, so the text loses its end line and
    // what follows, and no other line is damaged.
    cut.resize(cut.rfind("\nend ") + 1);
    EXPECT_FALSE(prove_game(cut).verified);
}

TEST(BestGames, EachListIsHeadedByItsModeSpeedAndKind) {
    // 12 and 8 fps carry a speed name in brackets, 30 has none and shows the bare rate, and 0
    // reads as unpaced. Both kinds of player appear, since the kind is the last part of the
    // heading.
    const struct {
        int fps;
        GameKind kind;
        const char* heading;
    } cases[] = {
        {12, GameKind::player, "640x200 at 12 fps (normal), your games"},
        {8, GameKind::autopilot, "640x200 at 8 fps (slow), the autopilot's games"},
        {30, GameKind::player, "640x200 at 30 fps, your games"},
        {0, GameKind::autopilot, "640x200 unpaced, the autopilot's games"},
    };
    for (const auto& c : cases) {
        ProvenGame p;
        p.mode = {640, 200};
        p.fps = c.fps;
        p.kind = c.kind;
        EXPECT_EQ(list_heading(p), c.heading);
    }
}

TEST(BestGames, ATamperedEntryIsShownButNeverCounts) {
    const std::string dir = fresh_dir("best_tamper");
    std::string kept, error;
    ASSERT_TRUE(keep_if_best(dir, autopilot_game(1), day_at(0), kept, error)) << error;
    ASSERT_TRUE(keep_if_best(dir, autopilot_game(2), day_at(1), kept, error)) << error;
    std::vector<StoredGame> games = list_of(dir);
    // An assert, because games[0] and games[1] are indexed below.
    ASSERT_EQ(games.size(), 2u);
    for (const StoredGame& g : games)
        EXPECT_TRUE(g.counts()) << g.name << ": " << g.proof.problem;

    // One entry's keys edited, the other renamed to claim more points.
    const std::string edited = dir + "/" + games[0].name;
    std::string text = read_file(edited);
    // The extra key goes in just before the check at 60. When the game is played again it meets a
    // key that the recorded run did not have, and the replay falls out of sync.
    text.insert(text.find("\ncheck 60 ") + 1, "key 60 32\n");
    std::FILE* f = std::fopen(edited.c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
    std::string claim = games[1].name;
    // An entry's name ends in its score, after the last dash. The replay inside is left as it was,
    // so what fails here is the comparison of the name with the score that the replay reaches.
    claim.replace(claim.rfind('-') + 1, std::string::npos, "99999.qvr");
    fs::rename(dir + "/" + games[1].name, dir + "/" + claim);

    games = list_of(dir);
    // Both entries must still be listed: a failed proof marks an entry and does not hide it.
    ASSERT_EQ(games.size(), 2u);
    for (const StoredGame& g : games) {
        EXPECT_FALSE(g.counts()) << g.name;
        EXPECT_FALSE(g.proof.verified) << g.name;
    }
    const std::string list = format_best_games(games);
    EXPECT_NE(list.find("not verified: replay out of sync"), std::string::npos) << list;
    EXPECT_NE(list.find("not verified: the entry says 640x200 12 fps autopilot 99999"),
              std::string::npos)
        << list;
}

TEST(BestGames, AFullListCountsAndTheNextBetterGamePushesTheWorstOut) {
    const std::string dir = fresh_dir("best_ten");
    std::vector<int32_t> scores;
    std::string kept, error;
    // One game more than the list holds, so at least one has to go. The scores are worked out from
    // the replays here, apart from the list, to have something to compare it with.
    for (uint32_t seed = 1; seed <= BEST_GAMES_KEPT + 1; ++seed) {
        const std::string game = autopilot_game(seed);
        scores.push_back(prove_game(game).score);
        ASSERT_TRUE(keep_if_best(dir, game, day_at(static_cast<int>(seed)), kept, error)) << error;
    }
    // Sorted ascending while the list is best first, hence the index from the end below: entry 0
    // is compared with the last score and the last entry with scores[1]. scores[0] is the game
    // that was pushed out.
    std::sort(scores.begin(), scores.end());
    const std::vector<StoredGame> games = list_of(dir);
    ASSERT_EQ(games.size(), static_cast<size_t>(BEST_GAMES_KEPT)); // the worst was removed
    for (size_t i = 0; i < games.size(); ++i) {
        EXPECT_TRUE(games[i].counts());
        EXPECT_EQ(games[i].proof.score, scores[scores.size() - 1 - i]) << i; // best first
    }
    // A game worse than all of them is not kept; the list is found by number and by name.
    const std::string worse = autopilot_game(1, 200);
    // scores[1] is the lowest score still in the list. Were the 200-frame game not below it, the
    // refusal checked next would prove nothing.
    ASSERT_LT(prove_game(worse).score, scores[1]);
    // True means that nothing went wrong, not that the game was kept; the empty name in kept tells
    // that it was not good enough.
    ASSERT_TRUE(keep_if_best(dir, worse, day_at(30), kept, error));
    EXPECT_EQ(kept, "");
    EXPECT_EQ(find_game(dir, "1"), dir + "/" + games[0].name);
    EXPECT_EQ(find_game(dir, games[3].name), dir + "/" + games[3].name);
    // One past the last number finds nothing, although that many games were offered.
    EXPECT_EQ(find_game(dir, std::to_string(BEST_GAMES_KEPT + 1)), "");
}

TEST(BestGames, AGameKilledWhileKeepingLeavesTheListWhole) {
    const std::string dir = fresh_dir("best_killed");
    std::string kept, error;
    // One whole game is in place before the first kill, so there is already a list that could be
    // damaged.
    ASSERT_TRUE(keep_if_best(dir, autopilot_game(1), day_at(0), kept, error)) << error;
    // Recorded before the fork, so the child spends its time keeping games and the kill is likely
    // to land there.
    const std::vector<std::string> games = {autopilot_game(4), autopilot_game(5),
                                            autopilot_game(6)};
    // A child keeps games over and over; it is killed at some point in it.
    for (int round = 0; round < 5; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // There is no way out of this loop: the child must not return into the test runner and
            // run the remaining tests a second time. SIGKILL ends it.
            for (int i = 0;; ++i) {
                std::string k, e;
                keep_if_best(dir, games[static_cast<size_t>(i) % games.size()], day_at(60 + i), k,
                             e);
            }
        }
        // The wait grows from 20 ms in the first round to 100 ms in the fifth, so the kills fall
        // at different points of the work.
        usleep(20000 * (round + 1));
        kill(child, SIGKILL);
        // Waits until the child is gone, so nothing writes to the directory while the list is read
        // and no zombie is left behind.
        waitpid(child, nullptr, 0);
        // Rounds share the directory, so each one also reads what the earlier kills left. A
        // half-written game taken into the list would fail its proof here.
        for (const StoredGame& g : list_of(dir))
            EXPECT_TRUE(g.proof.verified) << g.name << ": " << g.proof.problem;
    }
}

} // namespace
} // namespace qv

namespace qv {
namespace {

TEST(BestGames, TheCommandLineListsThemAndPlaysOneByNumber) {
    const std::string data = test::temp_path("best_cli");
    std::filesystem::remove_all(data);
    // Must be the path that the program derives from XDG_DATA_HOME, because the game below is put
    // there directly and the program has to find it.
    const std::string dir = data + "/quilvarendos/best";
    const std::string env = "XDG_DATA_HOME=" + data + " ";
    const std::string cmd = "env " + env + QV_BINARY;
    // The directory does not exist yet at this first run; that has to read as an empty list and
    // not as an error.
    std::FILE* p = popen((cmd + " --scores").c_str(), "r");
    char buf[256] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, p);
    pclose(p);
    EXPECT_EQ(std::string(buf, n), "No games kept yet.\n");

    std::string kept, error;
    const std::string game = test::read_file(test::replays_dir() + "won_640x480.qvr");
    ASSERT_TRUE(keep_if_best(dir, game, std::tm{}, kept, error)) << error;
    p = popen((cmd + " --scores").c_str(), "r");
    std::string list;
    // The list may be longer than the buffer, so it is gathered in pieces until fread returns 0.
    while (const size_t got = std::fread(buf, 1, sizeof buf, p))
        list.append(buf, got);
    pclose(p);
    EXPECT_NE(list.find("640x480 at 60 fps, the autopilot's games:\n  1. 3348  level 7"),
              std::string::npos)
        << list;
    // The 1 is the number that --scores printed, not a file name. std::system returns a wait
    // status, from which WEXITSTATUS takes the exit code.
    const int rc = std::system((cmd + " --headless --replay 1 >/dev/null").c_str());
    EXPECT_EQ(WEXITSTATUS(rc), 0);
}

} // namespace
} // namespace qv
