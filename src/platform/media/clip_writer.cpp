// The GIF side of the clips: giflib's low-level encoder, fed one changed
// rectangle per frame, into an output file (moved into place when complete).
#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/media/clip.h"

namespace qv {

namespace {

constexpr int MAX_DELAY_CS = 65535; // a GIF delay is 16 bits
constexpr int MIN_DELAY_CS = 2;     // browsers slow down anything shorter

// stdio can fail without setting errno, and the text for 0 would read as success, so EIO stands
// in.
std::string system_error(int err) {
    return std::strerror(err ? err : EIO);
}

// The first error wins: when a write fails, the system's reason from write_bytes is not replaced
// by the encoder's vaguer error that follows.
void fail(ClipWriter& w, const std::string& error) {
    if (w.error.empty()) w.error = error;
}

void fail_gif(ClipWriter& w) {
    fail(w, std::string("GIF encoder: ") + GifErrorString(w.gif->Error));
}

// giflib calls this for its output. Returning fewer bytes than asked makes the encoder call fail
// in turn.
int write_bytes(GifFileType* gif, const GifByteType* data, int size) {
    auto* w = static_cast<ClipWriter*>(gif->UserData);
    const size_t n = std::fwrite(data, 1, static_cast<size_t>(size), w->out->file());
    w->bytes += n;
    if (n != static_cast<size_t>(size)) {
        w->out->mark_failed(errno);
        fail(*w, system_error(errno));
    }
    return static_cast<int>(n);
}

bool write_header(ClipWriter& w) {
    int error = 0;
    // The encoder keeps the address of `w` for write_bytes, so the writer must stay where it is
    // while the clip is open.
    w.gif = EGifOpen(&w, write_bytes, &error);
    if (!w.gif) {
        fail(w, std::string("cannot start the GIF encoder: ") + GifErrorString(error));
        return false;
    }
    // Extension blocks, used here for looping and later for delays, belong to GIF89a.
    EGifSetGifVersion(w.gif, true);
    GifColorType colors[16];
    // The casts keep the low 8 bits: 0xAA5500 would give red 0xAA, green 0x55 and blue 0.
    for (int i = 0; i < 16; ++i) {
        colors[i].Red = static_cast<GifByteType>(PALETTE_RGB[i] >> 16);
        colors[i].Green = static_cast<GifByteType>(PALETTE_RGB[i] >> 8);
        colors[i].Blue = static_cast<GifByteType>(PALETTE_RGB[i]);
    }
    // giflib takes only power-of-two map sizes, which 16 is. The screen descriptor gets its own
    // copy, so the map is freed at once.
    ColorMapObject* map = GifMakeMapObject(16, colors);
    const bool ok = map && EGifPutScreenDesc(w.gif, w.out_width, w.out_height, 8, 0, map) == GIF_OK;
    GifFreeMapObject(map);
    // Loop for ever.
    static const GifByteType NETSCAPE[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType LOOP[] = {1, 0, 0};
    if (!ok || EGifPutExtensionLeader(w.gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(w.gif, sizeof NETSCAPE, NETSCAPE) != GIF_OK ||
        EGifPutExtensionBlock(w.gif, sizeof LOOP, LOOP) != GIF_OK ||
        EGifPutExtensionTrailer(w.gif) != GIF_OK) {
        fail_gif(w);
        return false;
    }
    return true;
}

// Writes the held-back frame, shown for `delay_cs`.
void write_pending(ClipWriter& w, uint64_t delay_cs) {
    // The delay stands in front of the image it belongs to, yet is known only when the next change
    // arrives. That is why a frame is held back instead of written straight away.
    GraphicsControlBlock gcb;
    // Each picture stays on screen under the next one; changed rectangles and transparent pixels
    // both depend on this.
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = static_cast<int>(delay_cs);
    gcb.TransparentColor = w.pending_transparent;
    GifByteType ext[4];
    const auto ext_size = static_cast<int>(EGifGCBToExtension(&gcb, ext));
    if (EGifPutExtension(w.gif, GRAPHICS_EXT_FUNC_CODE, ext_size, ext) != GIF_OK ||
        EGifPutImageDesc(w.gif, w.pending_x, w.pending_y, w.pending_w, w.pending_h, false,
                         nullptr) != GIF_OK) {
        fail_gif(w);
        return;
    }
    for (int y = 0; y < w.pending_h && w.error.empty(); ++y) {
        GifPixelType* row = w.pending_pixels.data() + static_cast<size_t>(y) * w.pending_w;
        if (EGifPutLine(w.gif, row, w.pending_w) != GIF_OK) fail_gif(w);
    }
    // Frames added by split_long_frames count as well.
    ++w.frames;
    w.last_end_cs = w.pending_start_cs + delay_cs;
}

// Holds back the clip's columns x..x+cw, rows y..y+ch of the screen `now`.
// With `was`, the screen the clip shows so far, pixels that stay the same
// may be left transparent: whichever of the two continues the run before
// it, so the compressor sees long runs.
void hold(ClipWriter& w, const uint8_t* now, const uint8_t* was, uint64_t start_cs, int x, int y,
          int cw, int ch) {
    // This overwrites the single pending buffer, so a frame already held must go through
    // write_pending first.
    w.pending = true;
    w.pending_start_cs = start_cs;
    w.pending_x = x;
    w.pending_y = y;
    w.pending_w = cw;
    w.pending_h = ch;
    w.pending_transparent = NO_TRANSPARENT_COLOR;
    uint8_t* out = w.pending_pixels.data();
    const size_t width = static_cast<size_t>(w.screen_width);
    if (!was) {
        for (int row = y; row < y + ch; ++row) {
            const uint8_t* src = now + w.source_y[row] * width;
            for (int col = x; col < x + cw; ++col)
                *out++ = src[w.source_x[col]];
        }
        return;
    }
    // A colour no changed pixel has serves as the transparent one.
    bool used[16] = {};
    // Only changed pixels matter here: an unchanged pixel that happens to have the transparent
    // colour looks the same either way.
    for (int row = y; row < y + ch; ++row) {
        const uint8_t* a = now + w.source_y[row] * width;
        const uint8_t* b = was + w.source_y[row] * width;
        for (int col = x; col < x + cw; ++col)
            if (a[w.source_x[col]] != b[w.source_x[col]]) used[a[w.source_x[col]] & 15] = true;
    }
    int t = NO_TRANSPARENT_COLOR;
    // Picks the highest unused colour. If changed pixels use all 16, `t` stays negative and each
    // pixel is written as itself.
    for (int c = 15; c >= 0 && t < 0; --c)
        if (!used[c]) t = c;
    w.pending_transparent = t;
    for (int row = y; row < y + ch; ++row) {
        const uint8_t* a = now + w.source_y[row] * width;
        const uint8_t* b = was + w.source_y[row] * width;
        int last = -1;
        for (int col = x; col < x + cw; ++col) {
            const uint8_t p = a[w.source_x[col]];
            const bool same = p == b[w.source_x[col]];
            // With 15 as the transparent colour, an old row 3 3 3 3 turning into 5 3 3 3 is
            // written as 5 15 15 15. An old row 5 3 3 turning into 3 3 3 is written as 3 3 3,
            // since the real colour already continues the run.
            const uint8_t v = t >= 0 && same && last != p ? static_cast<uint8_t>(t) : p;
            *out++ = v;
            last = v;
        }
    }
}

// A frame cannot last longer than a GIF delay holds: past that, the same
// picture goes on as a new one-pixel frame.
void split_long_frames(ClipWriter& w, uint64_t until_cs) {
    // A picture held from 0 until 140000 is written as two frames of 65535, and the one-pixel
    // frame left pending starts at 131070 with 8930 to go.
    while (w.pending && w.error.empty() && until_cs - w.pending_start_cs > MAX_DELAY_CS) {
        write_pending(w, MAX_DELAY_CS);
        hold(w, w.screen.data(), nullptr, w.pending_start_cs + MAX_DELAY_CS, 0, 0, 1, 1);
    }
}

void close_files(ClipWriter& w) {
    // The encoder is closed before the output because closing it still writes through write_bytes,
    // which uses `w.out`.
    if (w.gif) {
        int error = 0;
        EGifCloseFile(w.gif, &error);
        w.gif = nullptr;
    }
    // Not completed: the temporary file goes, and the path stays as it was.
    if (w.out) {
        w.out->discard();
        w.out.reset();
    }
}

} // namespace

// A writer destroyed before clip_writer_close succeeds leaves no clip behind.
ClipWriter::~ClipWriter() {
    close_files(*this);
}

std::string clip_writer_open(ClipWriter& w, const std::string& path, Mode screen, ClipSize size) {
    // A clip still in progress on this writer is abandoned, even if the new options turn out to be
    // bad.
    close_files(w);
    w.error.clear();
    ClipOptions opts;
    opts.size = size;
    std::string error = clip_options_error(screen, opts);
    if (!error.empty()) return error;
    w.path = path;
    w.bytes = 0;
    w.frames = 0;
    w.screen_width = screen.width;
    w.screen_height = screen.height;
    w.out_width = size.width;
    w.out_height = size.height;
    // These tables give the screen column or row that each clip column or row shows.
    // clip_writer_frame searches them by bisection, so their values must never decrease.
    w.source_x.resize(static_cast<size_t>(size.width));
    w.source_y.resize(static_cast<size_t>(size.height));
    for (int x = 0; x < size.width; ++x)
        w.source_x[x] = static_cast<uint16_t>(clip_source_index(x, size.width, screen.width));
    for (int y = 0; y < size.height; ++y)
        w.source_y[y] = static_cast<uint16_t>(clip_source_index(y, size.height, screen.height));
    w.screen.assign(static_cast<size_t>(screen.width) * screen.height, 0);
    w.has_screen = false;
    w.pending = false;
    w.pending_pixels.assign(static_cast<size_t>(size.width) * size.height, 0);
    w.first_start_cs = 0;
    w.last_end_cs = 0;
    w.out = FileOutput::create(path, error);
    if (!w.out) return error;
    if (!write_header(w)) {
        error = w.error;
        close_files(w);
    }
    return error;
}

void clip_writer_frame(ClipWriter& w, const uint8_t* pixels, uint64_t start_cs) {
    // After a failure further frames are ignored; the caller learns of it from clip_writer_close.
    if (!w.error.empty() || !w.gif) return;
    // Keeps the unsigned subtractions below from wrapping round when a frame comes with an earlier
    // time than the held one.
    if (w.pending && start_cs < w.pending_start_cs) start_cs = w.pending_start_cs;
    const size_t width = static_cast<size_t>(w.screen_width);
    // The screen rectangle that changed: rows y0..y1, columns x0..x1.
    int x0 = w.screen_width, x1 = -1, y0 = w.screen_height, y1 = -1;
    for (int y = 0; y < w.screen_height; ++y) {
        const uint8_t* now = pixels + y * width;
        const uint8_t* was = w.screen.data() + y * width;
        // Without a previous screen, every row counts as changed from end to end.
        if (w.has_screen && std::memcmp(now, was, width) == 0) continue;
        int first = 0, last = w.screen_width - 1;
        if (w.has_screen) {
            while (now[first] == was[first])
                ++first;
            while (now[last] == was[last])
                --last;
        }
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y;
    }
    // Has to run while `w.screen` is still the old picture, since the continuation frames take
    // their pixel from it.
    split_long_frames(w, start_cs);
    if (y1 < 0) return; // nothing changed: the frame before lasts longer
    // The clip columns and rows that show any of it (none when the clip is
    // smaller than the screen and leaves all of them out).
    const auto cx0 =
        std::lower_bound(w.source_x.begin(), w.source_x.end(), x0) - w.source_x.begin();
    // The bounds are half open. If the table were 0 2 4 6, changed columns 2..4 would give clip
    // columns 1 and 2, while a change in column 3 alone would give an empty range.
    const auto cx1 =
        std::upper_bound(w.source_x.begin(), w.source_x.end(), x1) - w.source_x.begin();
    const auto cy0 =
        std::lower_bound(w.source_y.begin(), w.source_y.end(), y0) - w.source_y.begin();
    const auto cy1 =
        std::upper_bound(w.source_y.begin(), w.source_y.end(), y1) - w.source_y.begin();
    if (!w.has_screen) {
        w.has_screen = true;
        w.first_start_cs = start_cs;
        hold(w, pixels, nullptr, start_cs, 0, 0, w.out_width, w.out_height);
    } else if (cx0 < cx1 && cy0 < cy1) {
        // The held frame lasts until this one starts; split_long_frames has already brought that
        // within a GIF delay.
        write_pending(w, start_cs - w.pending_start_cs);
        hold(w, pixels, w.screen.data(), start_cs, static_cast<int>(cx0), static_cast<int>(cy0),
             static_cast<int>(cx1 - cx0), static_cast<int>(cy1 - cy0));
    }
    // Done last because hold compares with the old screen, and done even when no clip pixel
    // changed, so that the next comparison starts from this screen.
    std::memcpy(w.screen.data(), pixels, width * static_cast<size_t>(w.screen_height));
}

ClipResult clip_writer_close(ClipWriter& w, uint64_t end_cs) {
    ClipResult r;
    if (w.error.empty() && !w.gif) fail(w, "the clip was not opened");
    if (w.error.empty() && !w.pending) fail(w, "the clip has no frames");
    if (w.error.empty()) {
        // The last frame has no successor to end it, so `end_cs` does.
        split_long_frames(w, end_cs);
        const uint64_t left = end_cs > w.pending_start_cs ? end_cs - w.pending_start_cs : 0;
        // A last frame held from 500 to 501 is shown for 2 and the clip ends at 502; the reported
        // duration includes this.
        write_pending(w, std::max<uint64_t>(left, MIN_DELAY_CS));
        w.pending = false;
    }
    if (w.error.empty()) {
        int error = 0;
        // The encoder writes the end of the GIF here, so this comes before the commit, and a
        // failure here prevents it.
        if (EGifCloseFile(w.gif, &error) != GIF_OK)
            fail(w, std::string("GIF encoder: ") + GifErrorString(error));
        w.gif = nullptr;
    }
    if (w.error.empty()) {
        std::string error;
        if (w.out->commit(error))
            w.out.reset();
        else
            fail(w, error);
    }
    // After a successful commit both handles are already empty and this does nothing; after an
    // error it discards the unfinished output.
    close_files(w);
    r.error = w.error;
    if (r.error.empty()) {
        r.bytes = w.bytes;
        r.frames = w.frames;
        r.duration_cs = w.last_end_cs - w.first_start_cs;
    }
    return r;
}

} // namespace qv
