// The browser page's host (src/platform/web), built natively and driven
// through the same exports the page's script calls: it must run the same
// frames as the driver alone, decide the frames due from the times the page
// hands it, take and refuse keys as a page should, and describe paints that
// rebuild the screen exactly.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/trace.h"
#include "platform/web/web_exports.h"
#include "platform/web/web_page.h"

namespace qv {
namespace {

constexpr double REFRESH_MS = 1000.0 / 60;

bool open_query(const std::string& q) {
    return qv_open(q.data(), static_cast<int>(q.size())) != 0;
}

int key(const std::string& k, int modifiers = 0) {
    return qv_key(k.data(), static_cast<int>(k.size()), modifiers);
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The page's side of a paint: the changed rectangle of the screen's RGBA
// copied into the native canvas, as putImageData does.
struct NativeCanvas {
    int w = 0, h = 0;
    std::vector<uint32_t> px;

    void paint() {
        const int32_t* v = qv_view();
        if (v[VIEW_SCREEN] != w || v[VIEW_SCREEN + 1] != h) {
            w = v[VIEW_SCREEN];
            h = v[VIEW_SCREEN + 1];
            px.assign(static_cast<size_t>(w) * h, 0);
        }
        for (int i = 0; i < v[VIEW_BANDS]; ++i) {
            const int32_t* r = v + VIEW_BAND + i * VIEW_BAND_SIZE + BAND_CHANGED;
            for (int y = r[1]; y < r[1] + r[3]; ++y)
                for (int x = r[0]; x < r[0] + r[2]; ++x)
                    px[y * w + x] = qv_rgba()[y * w + x];
        }
    }
};

TEST(WebPage, RunsTheDriversFramesAndPaintsExactlyWhatChanged) {
    ASSERT_TRUE(open_query("?S&seed=29&mode=640x200&fps=60&frames=300"));
    ASSERT_EQ(qv_start(0), PAGE_RUNNING);
    NativeCanvas canvas;
    ASSERT_EQ(qv_layout(1000, 600), PAGE_DRAW);
    canvas.paint();
    const int32_t* v = qv_view();
    EXPECT_EQ(v[VIEW_STEPS], 2); // 2x3 to 1280x600, then linear to 800x600
    EXPECT_EQ(v[VIEW_ENLARGED], 1280);
    EXPECT_EQ(v[VIEW_ENLARGED + 1], 600);
    EXPECT_EQ(v[VIEW_CLEAR], 1);
    EXPECT_EQ(v[VIEW_PICTURE], 100);
    EXPECT_EQ(v[VIEW_PICTURE + 2], 800);

    int frame = 0, draws = 0;
    long long painted = 0;
    int result = 0;
    for (double t = 1000; !(result & PAGE_ENDED); t += REFRESH_MS) {
        result = qv_frame(t, 1);
        ASSERT_LT(++frame, 400);
        if (!(result & PAGE_DRAW)) continue;
        ++draws;
        canvas.paint();
        EXPECT_EQ(v[VIEW_CLEAR], 0);
        ASSERT_GE(v[VIEW_BANDS], 1);
        ASSERT_LE(v[VIEW_BANDS], MAX_BANDS);
        for (int i = 0; i < v[VIEW_BANDS]; ++i) {
            const int32_t* b = v + VIEW_BAND + i * VIEW_BAND_SIZE;
            painted += static_cast<long long>(b[BAND_CHANGED + 2]) * b[BAND_CHANGED + 3];
            // Enlarged 2x3; the linear step redraws whole rows of the picture.
            EXPECT_EQ(b[BAND_NEAREST + 1], 3 * b[BAND_CHANGED + 1]);
            EXPECT_EQ(b[BAND_NEAREST + 2], 2 * b[BAND_CHANGED + 2]);
            EXPECT_EQ(b[BAND_CLIP], 100);
            EXPECT_EQ(b[BAND_CLIP + 2], 800);
            if (i > 0) {
                EXPECT_GT(b[BAND_CHANGED + 1], v[VIEW_BAND + (i - 1) * VIEW_BAND_SIZE + 1]);
            }
        }
        std::vector<uint32_t> want(qv_rgba(), qv_rgba() + canvas.px.size());
        ASSERT_EQ(canvas.px, want) << "after " << frame << " animation frames";
    }
    EXPECT_EQ(frame, 300); // one frame each refresh at 60 frames a second
    EXPECT_GT(draws, 250);
    EXPECT_LT(painted, 300LL * 640 * 200 / 4); // far less than whole screens
    EXPECT_TRUE(has(qv_hook_state(), "\"ended\": \"frame_limit\""));
    EXPECT_STREQ(qv_prompt(), "Stopped after 300 frames. Press Enter to play again.");
    EXPECT_EQ(qv_frame(99999, 1), 0); // nothing more runs or paints

    // The same run by the driver alone, traced: every frame's CRC agrees.
    Driver d;
    RunSetup s;
    s.mode = {640, 200};
    s.seed = 29;
    s.autopilot = true;
    s.frame_limit = 300;
    StringOutput out;
    TraceWriter trace(out);
    ASSERT_EQ(driver_start(d, s, DisplayFacts{}, {&trace}), "");
    while (!driver_done(d))
        driver_step(d);
    std::string want = "[";
    const std::string& t = out.text();
    for (size_t at = 0; (at = t.find("\"fb\": ", at)) != std::string::npos;) {
        at += 6;
        want += (want.size() > 1 ? ", " : "") + t.substr(at, t.find_first_of(",}", at) - at);
    }
    EXPECT_EQ(qv_hook_crcs(), want + "]");
}

TEST(WebPage, DecidesTheFramesDueFromThePagesTimes) {
    struct Case {
        const char* query;
        std::vector<double> times_ms; // animation frames
        std::vector<int> visible;     // per animation frame (default 1)
        int frames;
    } cases[] = {
        {"?seed=9&fps=60", {0, 16.7, 33.4, 50.1}, {}, 4},
        {"?seed=9&fps=25", {0, 16.7, 33.4, 50.1, 66.8, 83.5}, {}, 3}, // at 0, 40 and 80 ms
        {"?seed=9&fps=60", {0, 5000}, {}, 2},                         // a stall: no catching up
        {"?seed=9&fps=60", {0, 40}, {}, 3},                           // a little late: caught up
        {"?seed=9&fps=60",
         {0, 16.7, 33.4, 2000, 2016.7},
         {1, 1, 0, 1, 1},
         4},                                              // hidden, then afresh
        {"?S&seed=29&fps=1000", {0, 16.7, 33.4}, {}, 34}, // above the refresh rate
        {"?S&seed=29&fps=0", {0, 0, 0}, {}, 300},         // a fixed 100 each call
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(open_query(c.query));
        ASSERT_EQ(qv_start(0), PAGE_RUNNING);
        for (size_t i = 0; i < c.times_ms.size(); ++i)
            qv_frame(c.times_ms[i], i < c.visible.size() ? c.visible[i] : 1);
        EXPECT_TRUE(has(qv_hook_state(), "\"frames\": " + std::to_string(c.frames) + ","))
            << c.query << ": " << qv_hook_state();
    }
}

TEST(WebPage, KeysGoToTheGameAndEnterStartsAgainAtTheEnd) {
    ASSERT_TRUE(open_query("?seed=5&fps=60"));
    ASSERT_EQ(qv_start(0), PAGE_RUNNING);
    qv_frame(0, 1);
    EXPECT_EQ(key("ArrowLeft"), PAGE_KEEP);
    EXPECT_EQ(key(" "), PAGE_KEEP);
    EXPECT_EQ(key("a", 1), 0);  // with Ctrl, Alt or Meta: the browser's
    EXPECT_EQ(key("Shift"), 0); // not a key the game sees
    EXPECT_EQ(key("F12"), 0);   // the browser's
    EXPECT_EQ(key("x"), PAGE_KEEP);
    qv_frame(20, 1);
    EXPECT_EQ(qv_hook_key_log(),
              std::string("[{\"frame\": 2, \"extended\": true, \"code\": 75}, "
                          "{\"frame\": 2, \"extended\": false, \"code\": 32}, "
                          "{\"frame\": 2, \"extended\": false, \"code\": 120}]"));
    EXPECT_TRUE(has(qv_hook_state(), "\"keysAccepted\": 3,"));
    EXPECT_STREQ(qv_prompt(), "");
    EXPECT_EQ(key("Escape"), PAGE_KEEP);
    int frames = 0; // the game reads a key a frame
    for (double t = 40; !(qv_frame(t, 1) & PAGE_ENDED); t += REFRESH_MS)
        ASSERT_LT(++frames, 10);
    EXPECT_STREQ(qv_prompt(), "Game ended with Escape. Press Enter to play again.");
    EXPECT_TRUE(has(qv_hook_state(), "\"ended\": \"escape\""));
    // At the end: the arrows still do not scroll, Enter starts a new game.
    EXPECT_EQ(key("ArrowLeft"), PAGE_KEEP);
    EXPECT_EQ(key("x"), 0);
    EXPECT_EQ(key("Enter"), PAGE_KEEP | PAGE_RESTART);
    EXPECT_TRUE(has(qv_hook_key_log(), "\"code\": 27}]")); // Escape, and nothing after it
    ASSERT_EQ(qv_start(0), PAGE_RUNNING);
    EXPECT_EQ(qv_hook_key_log(), std::string("[]"));
    EXPECT_TRUE(has(qv_hook_state(), "\"keysAccepted\": 0,"));
    EXPECT_TRUE(has(qv_hook_state(), "\"ended\": null"));
}

TEST(WebPage, BadParametersAndZeroFramesGiveTheirMessages) {
    const std::string nul("?mode=640x200\0junk", 18); // a NUL that came in raw
    EXPECT_FALSE(open_query(nul));
    EXPECT_TRUE(has(qv_message(), "quilvarendos: bad mode '640x200?junk': expected WIDTHxHEIGHT"));
    EXPECT_FALSE(open_query("?S&mode=" + std::string(2000000, '6')));
    EXPECT_EQ(std::strlen(qv_message()) < 200, true) << qv_message();
    EXPECT_FALSE(open_query("?seed=1&seed=x"));
    EXPECT_STREQ(qv_message(),
                 "quilvarendos: bad seed 'x': expected a whole number from 0 to 4294967295");

    ASSERT_TRUE(open_query("?mode=1024x768&frames=0&seed=3"));
    EXPECT_EQ(qv_start(0), PAGE_RUNNING | PAGE_ENDED);
    EXPECT_STREQ(qv_prompt(), "Stopped after 0 frames. Press Enter to play again.");
    EXPECT_TRUE(has(qv_hook_state(), "\"seed\": 3,"));
    EXPECT_TRUE(has(qv_hook_state(), "\"mode\": \"1024x768\""));
    // The picture: straight in at whole factors, nothing in an empty canvas.
    EXPECT_EQ(qv_layout(2048, 1536), PAGE_DRAW);
    EXPECT_EQ(qv_view()[VIEW_STEPS], 1);
    EXPECT_EQ(qv_view()[VIEW_BAND + BAND_NEAREST + 2], 2048);
    EXPECT_EQ(qv_layout(0, 0), PAGE_DRAW);
    EXPECT_EQ(qv_view()[VIEW_STEPS], 0);
}

} // namespace
} // namespace qv
