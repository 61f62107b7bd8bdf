// Keeping and sharing games on the page (src/platform/web: web_keep.cpp and
// what it calls), built natively and driven through the exports the page's
// script calls: every game played is recorded as the native recorder writes
// it, a replay opened plays with the native checks and messages, the compact
// form of links gives back every replay byte for byte, and the best games are
// proved, ranked and offered as the native list is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/best_games.h"
#include "driver/driver.h"
#include "native_playback.h"
#include "platform/web/web_exports.h"
#include "platform/web/web_link.h"
#include "platform/web/web_page.h"
#include "test_support.h"

namespace qv {
namespace {

using test::read_file;
using test::replays_dir;

constexpr double FRAME_MS = 1000.0 / 60;

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size())
        ++n;
    return n;
}

std::string frames_now() {
    const std::string s = qv_hook_state();
    const size_t at = s.find("\"frames\": ");
    return s.substr(at, s.find(',', at) - at);
}

// The object of `list` (JSON) whose "stored" is `stored`.
std::string row_of(const std::string& list, size_t stored) {
    const size_t at = list.find("{\"stored\": " + std::to_string(stored) + ",");
    return at == std::string::npos ? "" : list.substr(at, list.find('}', at) + 1 - at);
}

void language(const std::string& l) {
    qv_language(l.data(), static_cast<int>(l.size()));
}

int key(const std::string& k) {
    return qv_key(k.data(), static_cast<int>(k.size()), 0);
}

bool watch(const std::string& text, const std::string& source) {
    return qv_watch(text.data(), static_cast<int>(text.size()), source.data(),
                    static_cast<int>(source.size())) != 0;
}

bool watch_packed(const std::string& packed, const std::string& source) {
    return qv_watch_packed(packed.data(), static_cast<int>(packed.size()), source.data(),
                           static_cast<int>(source.size())) != 0;
}

std::string replay_text() {
    return std::string(qv_replay_text(), static_cast<size_t>(qv_replay_length()));
}

// Animation frames a refresh apart from `t_ms` until the run ends; returns
// the time reached.
double run_to_end(double t_ms) {
    for (int i = 0; i < 1000000 && !(qv_frame(t_ms, 1) & PAGE_ENDED); ++i)
        t_ms += FRAME_MS;
    return t_ms;
}

// How the native game plays `text` back: its summary, or its out-of-sync line.
std::string native_playback(const std::string& text) {
    Driver d;
    std::string error;
    if (!play_natively(text, d, error)) return "bad: " + error;
    return d.end == RunEnd::replay_out_of_sync ? "quilvarendos: " + d.out_of_sync : run_summary(d);
}

// A game recorded by the driver alone: the autopilot's, or the keys given.
std::string recorded(Mode mode, uint32_t seed, bool autopilot, uint64_t frames,
                     std::vector<TimedKey> keys = {}, int fps = RunSetup{}.fps) {
    RunSetup s;
    s.fps = fps;
    s.mode = mode;
    s.seed = seed;
    s.autopilot = autopilot;
    s.frame_limit = frames;
    s.script = std::move(keys);
    return record_natively(s);
}

TEST(WebKeep, PackedReplaysUnpackByteForByteAndKeyLinesShrink) {
    std::vector<std::string> texts = {"",
                                      "quilvarendos-replay 2\n",
                                      "no line end at the end",
                                      "key 010 32\nkey 5 0\n",
                                      "key 7 32\nkey 3 32\n", // frames going back stay as lines
                                      "key 4 0 75\r\nkey 5 0 300\n",
                                      "\x01 a text that begins with the mark\n"};
    for (const char* name : {"human_640x480.qvr", "human_640x480_v1.qvr", "human_720x348.qvr",
                             "lost_1024x768.qvr", "won_640x480.qvr", "autopilot_640x200.qvr"})
        texts.push_back(read_file(replays_dir() + name));
    for (const std::string& text : texts) {
        const std::string packed = pack_replay(text);
        std::string back, error;
        ASSERT_TRUE(unpack_replay(packed, MAX_PAGE_REPLAY_BYTES, back, error)) << error;
        EXPECT_EQ(back, text);
        EXPECT_LE(packed.size(), text.size() + 2 + text.size() / 4) << text.substr(0, 40);
    }
    // Through the exports, as the page packs the game on screen.
    const std::string human = read_file(replays_dir() + "human_640x480.qvr");
    const char* at = qv_pack(human.data(), static_cast<int>(human.size()));
    const std::string packed(at, static_cast<size_t>(qv_packed_length()));
    EXPECT_EQ(packed, pack_replay(human));
    EXPECT_LT(packed.size(), human.size() / 2); // key lines of 2 or 3 bytes
    // A replay's own text is taken as it stands (the page can read one).
    std::string back, error;
    ASSERT_TRUE(unpack_replay(human, MAX_PAGE_REPLAY_BYTES, back, error));
    EXPECT_EQ(back, human);
}

TEST(WebKeep, DamagedPackedReplaysAreRefusedWithWhatIsWrong) {
    const std::string keys = pack_replay(std::string(4000, 'x') + "\n" +
                                         recorded({640, 200}, 1, false, 300, {{10, {true, 75}}}));
    const struct {
        std::string packed;
        size_t most;
        const char* error;
    } cases[] = {
        {"\x01\x80", 1000, "it is damaged: a record is cut short"},
        {"\x01\x03", 1000, "it is damaged: a record of an unknown kind"},
        {"\x01\x05", 1000, "it is damaged: a key is cut short"},
        {"\x01\x02no line end", 1000, "it is damaged: a line is cut short"},
        {"\x01\x80\x80\x80\x80\x80\x80\x80\x01", 1000, "it is damaged: a record is cut short"},
        {"\x01\x80\x80\x80\x80\x80\x80\x40\x20", 1000, "it is damaged: a key is too far on"},
        {keys, 4000, "it unpacks to more than 0 MB"},
        {std::string(3000, 'q'), 2000, "it unpacks to more than 0 MB"},
    };
    for (const auto& c : cases) {
        std::string text = "left over", error;
        EXPECT_FALSE(unpack_replay(c.packed, c.most, text, error)) << c.error;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(text, "");
    }
}

TEST(WebKeep, EveryGamePlayedIsRecordedAsTheNativeRecorderWritesIt) {
    const std::string q = "?seed=5&mode=640x480&fps=60";
    ASSERT_TRUE(qv_open(q.data(), static_cast<int>(q.size())));
    ASSERT_EQ(qv_start(0), PAGE_RUNNING);
    EXPECT_STREQ(qv_replay_name(), "quilvarendos-640x480-seed-5.qvr");
    double t = 0;
    for (const char* k : {"ArrowLeft", "ArrowLeft", " ", "ArrowUp", " "}) {
        for (int i = 0; i < 7; ++i, t += FRAME_MS)
            qv_frame(t, 1);
        key(k);
    }
    qv_frame(t += FRAME_MS, 1);
    // While the game goes on, the recording so far: no end line yet.
    EXPECT_FALSE(has(replay_text(), "\nend "));
    EXPECT_EQ(qv_best_candidate(), 0);
    key("Escape");
    run_to_end(t + FRAME_MS);
    const std::string text = replay_text();
    EXPECT_TRUE(has(text, " escape\n")) << text;

    // The driver alone, with the same keys before the same frames.
    std::vector<TimedKey> keys;
    const std::string log = qv_hook_key_log();
    for (size_t at = 0; (at = log.find("\"frame\": ", at)) != std::string::npos;) {
        at += 9;
        const uint64_t frame = std::stoull(log.substr(at));
        const bool extended = log.compare(log.find("\"extended\": ", at) + 12, 4, "true") == 0;
        const size_t c = log.find("\"code\": ", at) + 8;
        keys.push_back({frame, {extended, static_cast<uint8_t>(std::stoi(log.substr(c)))}});
    }
    ASSERT_EQ(keys.size(), 6u) << log;
    const std::string native = recorded({640, 480}, 5, false, 100000, keys); // at 60 too
    EXPECT_EQ(text, native);
    EXPECT_EQ(native_playback(text), std::string(qv_replay_summary()) + " replay=ok");
    EXPECT_TRUE(prove_game(text).verified);
    EXPECT_EQ(qv_best_candidate(), 1); // ended with Escape: may be kept

    // A game stopped by its frame limit is not one to keep.
    const std::string limited = "?seed=5&frames=20";
    ASSERT_TRUE(qv_open(limited.data(), static_cast<int>(limited.size())));
    ASSERT_EQ(qv_start(0), PAGE_RUNNING);
    run_to_end(0);
    EXPECT_EQ(qv_best_candidate(), 0);
    EXPECT_TRUE(has(replay_text(), " frame_limit\n"));
}

TEST(WebKeep, AReplayOpenedPlaysWithTheNativeChecksAndMessages) {
    const std::string q = "?seed=1&fps=60";
    ASSERT_TRUE(qv_open(q.data(), static_cast<int>(q.size())));
    ASSERT_EQ(qv_start(0), PAGE_RUNNING);
    qv_frame(0, 1);
    qv_frame(FRAME_MS, 1);

    // Refused before anything changes: the game goes on.
    const std::string good = read_file(replays_dir() + "human_720x348.qvr");
    std::string bad = good;
    bad.replace(bad.find("\nseed 5\n"), 8, "\nseed -5\n");
    EXPECT_FALSE(watch(bad, "replay file bad.qvr"));
    EXPECT_EQ(std::string(qv_message()),
              "quilvarendos: bad replay file bad.qvr: line 4: expected 'seed N' with N from 0 to "
              "4294967295");
    EXPECT_FALSE(watch_packed("\x01\x03", "replay link"));
    EXPECT_STREQ(qv_message(), "quilvarendos: bad replay link: it is damaged: a record of an "
                               "unknown kind");
    const std::string source = "replay link", reason = "it does not unpack";
    qv_refuse_replay(source.data(), 11, reason.data(), static_cast<int>(reason.size()));
    EXPECT_STREQ(qv_message(), "quilvarendos: bad replay link: it does not unpack");
    EXPECT_TRUE(has(qv_hook_state(), "\"frames\": 2,"));
    EXPECT_TRUE(has(qv_hook_state(), "\"seed\": 1,"));

    // Played in sync to its end, the game's keys from the page ignored (the
    // viewer's own are in viewer_test), at its own pace.
    ASSERT_TRUE(watch_packed(pack_replay(good), "replay link"));
    ASSERT_EQ(qv_start(0), PAGE_RUNNING);
    EXPECT_TRUE(has(qv_hook_state(), "\"mode\": \"720x348\""));
    EXPECT_EQ(key("ArrowUp"), PAGE_KEEP);
    run_to_end(100);
    EXPECT_EQ(std::string(qv_replay_summary()), native_playback(good));
    EXPECT_TRUE(has(qv_replay_summary(), " replay=ok"));
    EXPECT_TRUE(has(qv_hook_state(), "\"keysAccepted\": 0,"));
    EXPECT_STREQ(qv_prompt(), "Replay played to its end in sync: score 814. Press Enter to play.");
    EXPECT_STREQ(qv_replay_note(), "");
    EXPECT_EQ(replay_text(), good); // what Save and Copy link take
    EXPECT_EQ(qv_best_candidate(), 0);

    // Escape stops watching between frames; the next animation frame says so.
    ASSERT_TRUE(watch(good, "replay file human_720x348.qvr"));
    ASSERT_EQ(qv_start(0), PAGE_RUNNING);
    for (int i = 0; i < 30; ++i)
        qv_frame(i * FRAME_MS, 1);
    const std::string watched = frames_now();
    EXPECT_EQ(watched, "\"frames\": 30");
    EXPECT_EQ(key("Escape"), PAGE_KEEP);
    EXPECT_EQ(qv_frame(40 * FRAME_MS, 1), PAGE_ENDED);
    EXPECT_EQ(qv_frame(41 * FRAME_MS, 1), 0); // said once
    EXPECT_EQ(frames_now(), watched);         // no frame ran after it
    EXPECT_STREQ(qv_prompt(), "Replay stopped. Press Enter to play.");
    EXPECT_TRUE(has(qv_replay_summary(), "end=escape frames=30 "));
    EXPECT_TRUE(has(qv_replay_summary(), " replay=partial"));

    // Out of sync: the native game's line, and no summary.
    std::string drifted = read_file(replays_dir() + "human_640x480.qvr");
    const size_t at = drifted.find("\ncheck 120 ") + 1;
    drifted.replace(drifted.find(' ', drifted.find(' ', drifted.find(' ', at) + 1) + 1) + 1, 1,
                    "999");
    ASSERT_TRUE(watch(drifted, "replay file drifted.qvr"));
    ASSERT_EQ(qv_start(0), PAGE_RUNNING);
    run_to_end(0);
    EXPECT_EQ(std::string(qv_replay_note()), native_playback(drifted));
    EXPECT_TRUE(has(qv_replay_note(), "quilvarendos: replay out of sync at frame 120: score 0 "
                                      "(recorded 999"));
    EXPECT_STREQ(qv_prompt(), "Replay out of sync. Press Enter to play.");
    EXPECT_STREQ(qv_replay_summary(), "");

    // Enter plays the page's own game again, recorded afresh.
    EXPECT_EQ(key("Enter"), PAGE_KEEP | PAGE_RESTART);
    ASSERT_EQ(qv_start(0), PAGE_RUNNING);
    EXPECT_TRUE(has(qv_hook_state(), "\"seed\": 1,"));
    EXPECT_TRUE(has(replay_text(), "\nseed 1\nautopilot 0\nfps 60\n"));
    EXPECT_STREQ(qv_replay_note(), "");
}

TEST(WebKeep, AProofInSlicesProvesWhatAWholeOneDoes) {
    for (const char* name : {"autopilot_640x200.qvr", "lost_640x350.qvr", "human_640x480.qvr"}) {
        std::string text = read_file(replays_dir() + name);
        for (const bool tampered : {false, true}) {
            if (tampered) text.insert(text.find("\ncheck 120 ") + 1, "key 120 32\n");
            const ProvenGame whole = prove_game(text);
            GameProof sliced;
            start_proof(sliced, text);
            int slices = 1;
            while (!continue_proof(sliced, 7))
                ++slices;
            const ProvenGame& p = sliced.result;
            EXPECT_EQ(whole.verified, !tampered) << name;
            EXPECT_EQ(p.verified, whole.verified) << name;
            EXPECT_EQ(p.problem, whole.problem) << name;
            EXPECT_EQ(p.kind, whole.kind) << name;
            EXPECT_EQ(p.takeover_frame, whole.takeover_frame) << name;
            EXPECT_EQ(p.score, whole.score) << name;
            EXPECT_EQ(p.level, whole.level) << name;
            EXPECT_EQ(p.frames, whole.frames) << name;
            // Out of sync at frame 120, or played to its end, 7 frames a slice.
            EXPECT_GE(slices, tampered ? 120 / 7 : static_cast<int>(whole.frames / 7)) << name;
        }
    }
}

TEST(WebKeep, ALinkHoldsAtMost64KB) {
    EXPECT_STREQ(qv_link_problem(65536), "");
    EXPECT_STREQ(qv_link_problem(65537), "This game's link would be 65 KB, more than the 64 KB a "
                                         "link may hold: save it as a file instead.");
}

// Adds the stored entries, in order, and returns the list as shown.
struct Stored {
    std::string fields; // date, mode, kind, score: one a line
    std::string packed;
};

// The slices a proof of `frames` frames takes.
int slices_for(uint64_t frames) {
    return static_cast<int>((frames + PROOF_SLICE_FRAMES - 1) / PROOF_SLICE_FRAMES);
}

// The list as shown, and how many slices of work the proofs took.
std::string read_list(const std::vector<Stored>& entries, int& slices) {
    qv_best_clear();
    for (size_t i = 0; i < entries.size(); ++i)
        qv_best_add(static_cast<int>(i), entries[i].fields.data(),
                    static_cast<int>(entries[i].fields.size()), entries[i].packed.data(),
                    static_cast<int>(entries[i].packed.size()));
    for (slices = 1; qv_best_work(); ++slices) {
    }
    return qv_best_list();
}

std::string offer(const std::string& recording) {
    return qv_best_offer(recording.data(), static_cast<int>(recording.size()));
}

TEST(WebKeep, BestGamesAreProvedRankedAndOffered) {
    std::vector<Stored> entries;
    std::vector<int32_t> scores;
    // One game more than a list keeps; the entries after them stored from KEPT + 1 on.
    constexpr int KEPT = BEST_GAMES_KEPT;
    for (uint32_t seed = 1; seed <= KEPT + 1; ++seed) {
        const std::string game = recorded({640, 200}, seed, true, 700);
        scores.push_back(prove_game(game).score);
        char minute[4];
        std::snprintf(minute, sizeof minute, "%02u", seed % 60);
        entries.push_back({"2026-12-24 10:" + std::string(minute) + "\n640x200\nautopilot\n" +
                               std::to_string(scores.back()),
                           pack_replay(game)});
    }
    const size_t worst = std::min_element(scores.begin(), scores.end()) - scores.begin();
    const std::string taken = read_file(replays_dir() + "autopilot_640x200.qvr");
    const ProvenGame took = prove_game(taken);
    entries.push_back(
        {"2026-12-24 11:00\n640x200\nplayer\n" + std::to_string(took.score), pack_replay(taken)});
    // Tampered: more points claimed; a key slipped in; damaged; not an entry.
    Stored claims = entries[0];
    claims.fields = "2026-12-24 12:00\n640x200\nautopilot\n" + std::to_string(scores[0] + 1000);
    std::string slipped = recorded({640, 200}, 2, true, 700);
    slipped.insert(slipped.find("\ncheck 60 ") + 1, "key 60 32\n");
    entries.push_back(claims);
    entries.push_back({entries[1].fields, pack_replay(slipped)});
    entries.push_back({entries[2].fields, "\x01\x03"});
    entries.push_back({"2026-12-24\n640x200\nautopilot", entries[3].packed});
    // The same game kept twice (two tabs, or a copy): it counts once.
    entries.push_back(
        {"2026-12-24 13:00\n640x200\nautopilot\n" + std::to_string(scores[3]), entries[3].packed});

    int slices = 0;
    const std::string list = read_list(entries, slices);
    // PROOF_SLICE_FRAMES a slice: KEPT + 1 replays of 700 frames, one of 900,
    // one out of sync at frame 60 (the entry with more points claimed has
    // the same replay as another: proved once).
    EXPECT_EQ(slices, (KEPT + 1) * slices_for(700) + slices_for(900) + 1);
    // KEPT of the autopilot's; the player's game scored nothing after the
    // takeover, and a 0-point game is not listed among the best.
    EXPECT_EQ(count(list, "\"counts\": true"), BEST_GAMES_KEPT) << list;
    EXPECT_EQ(count(list, "\"verified\": false"), 4) << list;
    EXPECT_EQ(count(list, "pushed out by " + count_in_words(BEST_GAMES_KEPT) + " better games"), 1);
    EXPECT_TRUE(
        has(row_of(list, KEPT + 6), "\"counts\": false, \"verified\": true, \"text\": \"2026-12-24 "
                                    "13:00 640x200 autopilot " +
                                        std::to_string(scores[3]) +
                                        ": the same game as the one of 2026-12-24 10:04\""))
        << list;
    EXPECT_TRUE(has(row_of(list, worst), "\"heading\": \"not counted\", \"counts\": false, "
                                         "\"verified\": true, \"text\": \"2026-12-24 10:"))
        << list;
    // The player's game, taken over from the autopilot: counted from then, so 0.
    ASSERT_EQ(took.score, 0);
    EXPECT_TRUE(has(row_of(list, KEPT + 1),
                    "\"verified\": true, \"text\": \"2026-12-24 11:00 640x200 "
                    "player 0: scored no points\""))
        << list;
    // Lists by mode and speed: the page's games run at 60 frames a second.
    EXPECT_TRUE(
        has(list, "\"number\": 1, \"heading\": \"640x200 at 60 fps, the autopilot's games\""))
        << list;
    EXPECT_TRUE(has(row_of(list, KEPT + 2),
                    "640x200 autopilot " + std::to_string(scores[0] + 1000) +
                        ": not verified: the entry says 640x200 autopilot " +
                        std::to_string(scores[0] + 1000) + ", its replay 640x200 autopilot " +
                        std::to_string(scores[0])))
        << list;
    EXPECT_TRUE(has(row_of(list, KEPT + 3), ": not verified: replay out of sync at frame 60: "));
    EXPECT_TRUE(has(row_of(list, KEPT + 4), ": not verified: its replay is damaged: a record of an "
                                            "unknown kind"));
    EXPECT_TRUE(has(row_of(list, KEPT + 5), "not verified: the entry is not one this page writes"));
    // Best first within a list: the autopilot's KEPT by falling score.
    std::vector<int32_t> best = scores;
    std::sort(best.begin(), best.end(), std::greater<>());
    size_t at = list.find("the autopilot's games");
    std::string last; // the stored place of the last that counts
    for (int i = 0; i < KEPT; ++i) {
        at = list.find("\"text\": \"", at) + 9;
        EXPECT_EQ(
            list.compare(at, std::to_string(best[i]).size() + 2, std::to_string(best[i]) + "  "), 0)
            << i;
        const size_t stored = list.rfind("{\"stored\": ", at) + 11;
        last = list.substr(stored, list.find(',', stored) - stored);
    }

    // Offers: better than the last that counts pushes it out; worse than all stays out;
    // the player's own list has room.
    const std::string better = recorded({640, 200}, KEPT + 1, true, 2000);
    ASSERT_GT(prove_game(better).score, best[KEPT - 1]);
    qv_best_queue(better.data(), static_cast<int>(better.size())); // proved in slices too
    for (slices = 1; qv_best_work(); ++slices) {
    }
    EXPECT_EQ(slices, slices_for(2000));
    EXPECT_EQ(offer(better), "{\"keep\": true, \"mode\": \"640x200\", \"fps\": 60, \"where\": "
                             "\"640x200 at 60 fps\", \"kind\": \"autopilot\", \"score\": " +
                                 std::to_string(prove_game(better).score) + ", \"drop\": " + last +
                                 "}");
    // Read again: every proof was kept.
    EXPECT_EQ(read_list(entries, slices), list);
    EXPECT_EQ(slices, 1);
    const std::string poor = recorded({640, 200}, 1, true, 100);
    ASSERT_LT(prove_game(poor).score, best[KEPT - 1]);
    EXPECT_EQ(offer(poor), "{\"keep\": false}");
    // A game already listed is not kept again; nor is one that scored nothing.
    EXPECT_EQ(offer(recorded({640, 200}, 3, true, 700)), "{\"keep\": false}");
    const std::string own = recorded({640, 200}, 4, false, 200);
    ASSERT_EQ(prove_game(own).score, 0);
    EXPECT_EQ(offer(own), "{\"keep\": false}");
    std::string cut = own;
    cut.resize(cut.rfind("\nend ") + 1);
    EXPECT_EQ(offer(cut), "{\"keep\": false}"); // proves nothing
}

// The speed is part of what an entry claims: a list for each mode, speed and
// kind, headed as the native list heads it, in the page's language.
TEST(WebKeep, BestGamesAreListedPerModeSpeedAndKind) {
    const std::string slow = recorded({640, 200}, 1, true, 700, {}, 8);
    const std::string normal = recorded({640, 200}, 1, true, 700, {}, 12); // the same game
    const std::string unpaced = recorded({640, 200}, 2, true, 700, {}, 0);
    const ProvenGame slow_p = prove_game(slow), normal_p = prove_game(normal),
                     unpaced_p = prove_game(unpaced);
    ASSERT_GT(slow_p.score, 0);
    ASSERT_EQ(slow_p.score, normal_p.score);
    const auto fields = [](const char* date, const ProvenGame& p, const std::string& fps) {
        return std::string(date) + "\n640x200\nautopilot\n" + std::to_string(p.score) + fps;
    };
    const std::vector<Stored> entries = {
        {fields("2026-12-24 10:00", slow_p, "\n8"), pack_replay(slow)},
        {fields("2026-12-24 10:01", normal_p, "\n12"), pack_replay(normal)},
        // Kept before entries said their speed: listed at its replay's.
        {fields("2026-12-24 10:02", unpaced_p, ""), pack_replay(unpaced)},
        // A slow game claimed at the normal speed; a speed that is no number.
        {fields("2026-12-24 10:03", slow_p, "\n12"), pack_replay(slow)},
        {fields("2026-12-24 10:04", slow_p, "\nfast"), pack_replay(slow)},
        {fields("2026-12-24 10:05", slow_p, "\n8\n"), pack_replay(slow)},
        {fields("2026-12-24 10:06", slow_p, std::string("\n8\0", 3)), pack_replay(slow)},
    };
    int slices = 0;
    const std::string list = read_list(entries, slices);
    EXPECT_EQ(count(list, "\"counts\": true"), 3) << list;
    struct Case {
        size_t stored;
        const ProvenGame* proof;
        const char* heading;
    } cases[] = {
        {0, &slow_p, "640x200 at 8 fps (slow), the autopilot's games"},
        {1, &normal_p, "640x200 at 12 fps (normal), the autopilot's games"},
        {2, &unpaced_p, "640x200 unpaced, the autopilot's games"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list_heading(*c.proof), c.heading); // the native list's heading
        EXPECT_TRUE(has(row_of(list, c.stored),
                        std::string("\"heading\": \"") + c.heading + "\", \"counts\": true"))
            << c.stored << ": " << list;
    }
    EXPECT_TRUE(has(row_of(list, 3), "\"text\": \"2026-12-24 10:03 640x200 at 12 fps autopilot " +
                                         std::to_string(slow_p.score) +
                                         ": not verified: the entry says 640x200 12 fps "
                                         "autopilot " +
                                         std::to_string(slow_p.score) +
                                         ", its replay 640x200 8 fps autopilot"))
        << list;
    for (size_t bad : {4, 5, 6})
        EXPECT_TRUE(has(row_of(list, bad), "not verified: the entry is not one this page writes"))
            << bad << ": " << list;
    // A finished game enters its own speed's list, which has room.
    const std::string fast = recorded({640, 200}, 1, true, 700, {}, 20);
    EXPECT_TRUE(has(offer(fast), "\"fps\": 20, \"where\": \"640x200 at 20 fps\"")) << offer(fast);
    EXPECT_EQ(offer(normal), "{\"keep\": false}"); // listed already

    // The same list in German: every word of it, the list's size in figures.
    language("de");
    const std::string german = read_list(entries, slices);
    language("en");
    EXPECT_TRUE(has(row_of(german, 0),
                    "\"heading\": \"640x200 mit 8 fps (langsames Tempo), Spiele des Autopiloten\", "
                    "\"counts\": true, \"verified\": true, \"text\": \"" +
                        std::to_string(slow_p.score) + "  Level "))
        << german;
    EXPECT_TRUE(has(row_of(german, 2), "\"heading\": \"640x200 ohne festen Takt, Spiele des "
                                       "Autopiloten\""))
        << german;
    EXPECT_TRUE(has(row_of(german, 3), "\"heading\": \"nicht gezählt\", \"counts\": false, "
                                       "\"verified\": false, \"text\": \"2026-12-24 10:03 640x200 "
                                       "mit 12 fps Autopilot " +
                                           std::to_string(slow_p.score) + ": nicht bestätigt: "))
        << german;
}

TEST(WebKeep, TheBestGamesReasonsAreInThePagesLanguage) {
    // Entries that do not count, by why, in English and in French.
    std::vector<Stored> entries;
    for (uint32_t seed = 1; seed <= BEST_GAMES_KEPT + 1; ++seed)
        entries.push_back(
            {"2026-12-24 10:00\n640x200\nautopilot\n" +
                 std::to_string(prove_game(recorded({640, 200}, seed, true, 700)).score) + "\n60",
             pack_replay(recorded({640, 200}, seed, true, 700))});
    entries.push_back({"2026-12-24 11:00\n640x200\nautopilot\n" +
                           std::to_string(prove_game(recorded({640, 200}, 3, true, 700)).score),
                       entries[2].packed});
    const std::string own = recorded({640, 200}, 4, false, 200);
    entries.push_back({"2026-12-24 12:00\n640x200\nplayer\n0\n60", pack_replay(own)});
    struct Case {
        const char* language;
        std::vector<std::string> reasons;
    } cases[] = {
        {"en",
         {"pushed out by " + count_in_words(BEST_GAMES_KEPT) + " better games",
          "autopilot " /* the claim */, "the same game as the one of 2026-12-24 10:00",
          "640x200 at 60 fps player 0: scored no points"}},
        {"fr",
         {"évincée par " + std::to_string(BEST_GAMES_KEPT) + " meilleures parties",
          "pilote automatique ", "la même partie que celle du 2026-12-24 10:00",
          "640x200 à 60 i/s joueur 0: aucun point marqué"}},
    };
    for (const Case& c : cases) {
        language(c.language);
        int slices = 0;
        const std::string list = read_list(entries, slices);
        for (const std::string& r : c.reasons)
            EXPECT_TRUE(has(list, r)) << c.language << ": " << r << "\n" << list;
    }
    language("en");
}

} // namespace
} // namespace qv
